#!/usr/bin/env bash
# Runs a Windows program of the Windows build under Wine, in a Wine prefix of
# that build folder's own (<build>/wine-prefix), made on first use.
#   tests/win32/wine.sh <build folder> <program.exe> [arguments...]
#   tests/win32/wine.sh <build folder>        (only makes the prefix)
# Tests that start the program themselves can source this file and call
# kelmoth_wine_prefix <build folder>: it exports WINEPREFIX and the rest.
set -euo pipefail

# No Mono or Gecko installer dialogs (the .NET and HTML engines are never
# needed), and no Wine debug chatter in the tests' output.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=-all

kelmoth_wine_prefix() {
  export WINEPREFIX
  WINEPREFIX=$(cd "$1" && pwd)/wine-prefix
  # Tests may start at the same moment: the first makes the prefix, the
  # others wait for it on the lock. A prefix is whole once wineboot has
  # written user.reg and its wineserver has ended.
  exec {lock}>"$WINEPREFIX.lock"
  flock "$lock"
  if [ ! -f "$WINEPREFIX/.kelmoth-ready" ]; then
    rm -rf "$WINEPREFIX"
    local log="$WINEPREFIX.log"
    if ! wineboot --init >"$log" 2>&1 || ! wineserver -w; then
      echo "wine.sh: making the Wine prefix $WINEPREFIX failed; wineboot said:" >&2
      cat "$log" >&2
      exit 1
    fi
    touch "$WINEPREFIX/.kelmoth-ready"
  fi
  flock -u "$lock"
  exec {lock}>&-
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  if [ $# -lt 1 ]; then
    echo "usage: $0 <build folder> [program.exe arguments...]" >&2
    exit 2
  fi
  kelmoth_wine_prefix "$1"
  shift
  [ $# -eq 0 ] && exit 0
  exec wine "$@"
fi
