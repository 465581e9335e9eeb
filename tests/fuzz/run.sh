#!/usr/bin/env bash
# Builds the fuzz targets with clang++-14 (libFuzzer, ASan, UBSan) into a build
# directory of their own and runs each for the given seconds (default 10),
# starting from the seed corpus. Inputs that once crashed (crashes/<target>/)
# are replayed first. Exits non-zero if any target crashes.
#
#   tests/fuzz/run.sh [seconds-per-target]
#
# Needs: clang-14, libclang-rt-14-dev, libsdl2-dev, cmake, pkg-config.
# KELMOTH_FUZZ_BUILD overrides the build directory (default: build-fuzz at the
# top of the checkout); new corpus entries and crash reproducers go there.
set -euo pipefail

seconds=${1:-10}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${KELMOTH_FUZZ_BUILD:-$root/build-fuzz}
targets=(riff_form_size sound_decode icon_group find_resource cursor_hot_spot icon_decode)

cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE= \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_ASM_COMPILER=clang-14 >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

failed=()
for target in "${targets[@]}"; do
  binary=$build/fuzz_$target
  work=$build/corpus/$target
  artifacts=$build/artifacts/$target
  mkdir -p "$work" "$artifacts"
  crashes=("$here/crashes/$target"/*)
  if [[ -e ${crashes[0]} ]] && ! "$binary" "${crashes[@]}" >"$build/$target.replay.log" 2>&1; then
    echo "fuzz_$target: a known crash still crashes, see $build/$target.replay.log"
    failed+=("$target")
    continue
  fi
  # The seed corpus is only read; what the run finds goes to $work.
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
      -print_final_stats=1 -artifact_prefix="$artifacts/" \
      "$work" "$here/corpus/$target" >"$build/$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$') runs, no crash"
  else
    echo "fuzz_$target: CRASH, see $build/$target.log and $artifacts/"
    grep -m3 -E 'ERROR|check failed|runtime error' "$build/$target.log" || true
    failed+=("$target")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz targets that crashed: ${failed[*]}"
  exit 1
fi
