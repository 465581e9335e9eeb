#!/usr/bin/env bash
# Runs a command on a busy machine, as CI's machines often are: beside two
# CPU-bound processes and a parallel build of the project (make -j2, over and
# over) in a scratch clone of its own. Prints the load averages every 30 s
# and the command's exit status, which it returns.
#
#   tools/under_load.sh ./test.sh
#   tools/under_load.sh bash -c 'for i in $(seq 30); do ...; done'
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The scratch build needs the build set, which a fresh machine lacks.
source "$root/setup.sh"
kelmoth_install_missing KELMOTH_BUILD_PACKAGES
scratch=$(mktemp -d /tmp/kelmoth-load.XXXXXX)
helpers=()

finish() {
  local pid
  for pid in "${helpers[@]}"; do
    kill -- "-$pid" 2>/dev/null || kill "$pid" 2>/dev/null || true
  done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT

# The build that keeps both cores busy: the project's own sources, built from
# clean again and again.
git clone -q "$root" "$scratch/clone"
cmake -S "$scratch/clone" -B "$scratch/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
setsid bash -c "while true; do make -C '$scratch/build' -j2 >/dev/null 2>&1; make -C '$scratch/build' clean >/dev/null 2>&1; done" &
helpers+=($!)
for _ in 1 2; do
  setsid bash -c 'while :; do :; done' &
  helpers+=($!)
done
setsid bash -c 'while sleep 30; do echo "under_load: load average $(cut -d" " -f1-3 /proc/loadavg)"; done' &
helpers+=($!)

echo "under_load: two CPU-bound loops and make -j2 in $scratch/build; running: $*"
status=0
"$@" || status=$?
echo "under_load: exit status $status; load average $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
