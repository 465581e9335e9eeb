#!/usr/bin/env bash
# Builds the toy and runs every test: the unit tests and the end-to-end
# tests of the real program under a virtual X display.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
kelmoth_install_missing
kelmoth_build "$KELMOTH_ROOT/build" RelWithDebInfo -DKELMOTH_BENCH=ON -DBUILD_TESTING=ON
cd "$KELMOTH_ROOT/build"
ctest --output-on-failure -j"$(nproc)"
