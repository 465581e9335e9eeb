#!/usr/bin/env bash
# Builds the toy in release mode and prints its figures: the cost of one
# frame against a plain memory copy, of a scaled present against an unscaled
# one, of a frame and an idle tick against an earlier build, and the real
# program measured under a virtual display (CPU, memory, start-up, frame rate
# and timing), and the web page's cost in Chromium.
set -euo pipefail
source "$(dirname "$0")/setup.sh"
kelmoth_install_missing KELMOTH_BENCH_PACKAGES
kelmoth_build "$KELMOTH_ROOT/build-release" Release -DKELMOTH_BENCH=ON -DBUILD_TESTING=OFF

echo "== one frame"
"$KELMOTH_ROOT/build-release/bench/bench_frame"
echo "== showing a frame at each scale (under Xvfb)"
xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" "$KELMOTH_ROOT/build-release/bench/bench_present"
echo "== a frame's cost against the build before the desktop work (444511b, built once from the history)"
KELMOTH_BINARY="$KELMOTH_ROOT/build-release/kelmoth" /usr/bin/python3 "$KELMOTH_ROOT/bench/frame_cost.py" 3
echo "== the program under a virtual display"
KELMOTH_BINARY="$KELMOTH_ROOT/build-release/kelmoth" /usr/bin/python3 "$KELMOTH_ROOT/bench/scene_bench.py"
if [ -f "$KELMOTH_ROOT/build-windows/kelmoth.exe" ] && command -v wine >/dev/null; then
  echo "== the Windows build under Wine against the Linux build"
  KELMOTH_EXE="$KELMOTH_ROOT/build-windows/kelmoth.exe" KELMOTH_BINARY="$KELMOTH_ROOT/build-release/kelmoth" \
    /usr/bin/python3 "$KELMOTH_ROOT/bench/wine_bench.py"
else
  echo "== no Windows build (build-windows/kelmoth.exe) or no Wine: the Windows figures are left out"
fi
echo "== idle after a run, with and without a real sound server"
KELMOTH_BINARY="$KELMOTH_ROOT/build-release/kelmoth" /usr/bin/python3 "$KELMOTH_ROOT/bench/sound_idle_bench.py"
if command -v emcc >/dev/null && command -v chromium >/dev/null && command -v node >/dev/null &&
  [ -f "${KELMOTH_PEER:-$KELMOTH_ROOT/../shared/peer}/measure.py" ]; then
  echo "== the web page in Chromium against a blank page and cursor-effects"
  kelmoth_build "$KELMOTH_ROOT/build-web" Release -DCMAKE_TOOLCHAIN_FILE="$KELMOTH_ROOT/cmake/emscripten.cmake" \
    -DBUILD_TESTING=OFF
  /usr/bin/python3 "$KELMOTH_ROOT/bench/web_cost.py"
else
  echo "== no emscripten, Chromium, node or cursor-effects harness (\$KELMOTH_PEER): the web figures are left out"
fi
