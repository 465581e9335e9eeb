#!/usr/bin/env bash
# Runs the desktop checks of the end-to-end suite (full screen over a tint2
# panel, one task-bar entry, the scene in front, Escape) under other window
# managers than the test command tries, for example mutter, which pulls in
# far more than the test set installs:
#
#   apt-get install mutter && tools/try_window_manager.sh mutter
#
# Needs a built program (build/kelmoth, or KELMOTH_BINARY).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 MANAGER [MANAGER...]" >&2; exit 2; }
for manager in "$@"; do
  command -v "$manager" >/dev/null || { echo "$0: $manager is not installed" >&2; exit 1; }
done
managers=$(IFS=,; echo "$*")
KELMOTH_WINDOW_MANAGERS=$managers exec /usr/bin/python3 -m pytest -q -p no:cacheprovider \
  "$root/tests/e2e/test_desktops.py"
