#!/usr/bin/env bash
# Builds the toy and starts it.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
kelmoth_install_missing KELMOTH_BUILD_PACKAGES
kelmoth_build "$KELMOTH_ROOT/build" RelWithDebInfo -DKELMOTH_BENCH=OFF -DBUILD_TESTING=OFF
exec "$KELMOTH_ROOT/build/kelmoth"
