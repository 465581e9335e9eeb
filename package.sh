#!/usr/bin/env bash
# Builds the Debian package: build/zarvane_VERSION_ARCH.deb.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
kelmoth_install_missing KELMOTH_PACKAGE_PACKAGES
kelmoth_build "$KELMOTH_ROOT/build" RelWithDebInfo -DKELMOTH_BENCH=OFF -DBUILD_TESTING=OFF
cd "$KELMOTH_ROOT/build"
rm -f zarvane_*.deb
cpack -G DEB
