#!/usr/bin/env bash
# Writes tests/program/whole_run.record anew from the unit tests of a build
# (default: build/), after a change that is meant to alter what the program
# asks of its platform. Review the diff before committing it.
#   tests/program/update_whole_run_record.sh [build-folder]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
cmake --build "$build" --target unit_tests
KELMOTH_WRITE_RECORD="$here/whole_run.record" "$build/tests/unit_tests" --gtest_filter='WholeRun.*'
git -C "$here" diff --stat -- whole_run.record
