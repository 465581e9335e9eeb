#!/usr/bin/env bash
# Builds the toy and runs every test: a short fuzzing run of every parser;
# the unit tests and the end-to-end tests of the real program under a
# virtual X display in an AddressSanitizer and UndefinedBehaviorSanitizer
# build; the end-to-end tests again and the package check in the ordinary
# build; the web page, built with emscripten, in headless Chromium; then the
# Windows program, cross-built with mingw-w64, its unit tests under Wine, a
# check of its resources and its end-to-end tests.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
kelmoth_install_missing KELMOTH_TEST_PACKAGES

echo "== fuzzing the parsers (10 s each)"
"$KELMOTH_ROOT/tests/fuzz/run.sh" 10

echo "== sanitizer build"
kelmoth_build "$KELMOTH_ROOT/build-sanitize" RelWithDebInfo -DKELMOTH_SANITIZE=ON -DKELMOTH_BENCH=OFF -DBUILD_TESTING=ON
(
  cd "$KELMOTH_ROOT/build-sanitize"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
  export LSAN_OPTIONS=suppressions=$KELMOTH_ROOT/tests/lsan.supp:print_suppressions=0
  export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  ctest --output-on-failure -j"$(nproc)"
)

# The ordinary build runs the program's end-to-end tests and checks its
# package; its unit tests are the sanitizer build's, built the same way.
echo "== ordinary build"
kelmoth_build "$KELMOTH_ROOT/build" RelWithDebInfo -DKELMOTH_BENCH=ON -DBUILD_TESTING=ON -DKELMOTH_UNIT_TESTS=OFF
(
  cd "$KELMOTH_ROOT/build"
  ctest --output-on-failure -j"$(nproc)"
)

echo "== web build"
kelmoth_build "$KELMOTH_ROOT/build-web" Release -DBUILD_TESTING=OFF \
  -DCMAKE_TOOLCHAIN_FILE="$KELMOTH_ROOT/cmake/emscripten.cmake"
echo "== the page's files: $(du -cb "$KELMOTH_ROOT"/build-web/{index.html,kelmoth.js,kelmoth.wasm} | tail -1 | cut -f1) bytes"
KELMOTH_WEB_DIR="$KELMOTH_ROOT/build-web" KELMOTH_BINARY="$KELMOTH_ROOT/build/kelmoth" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$KELMOTH_ROOT/tests/web"

echo "== Windows build"
started=$SECONDS
kelmoth_build "$KELMOTH_ROOT/build-windows" Release -DBUILD_TESTING=ON \
  -DCMAKE_TOOLCHAIN_FILE="$KELMOTH_ROOT/cmake/mingw-w64.cmake"
cd "$KELMOTH_ROOT/build-windows"
ctest --output-on-failure -j"$(nproc)"
echo "== Windows build and tests took $((SECONDS - started)) s"
