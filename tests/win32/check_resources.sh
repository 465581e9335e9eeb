#!/usr/bin/env bash
# Checks the Windows program file: its resource table (types, ids, languages,
# sizes), the icon groups as icon files, the version record's texts, and that
# it needs no DLL beyond Windows' own; with a second argument, its subsystem;
# with a third, the most bytes it may weigh.
#   tests/win32/check_resources.sh build-windows/kelmoth.exe "Windows GUI" 460800
set -euo pipefail
exe=$1
subsystem=${2:-}
budget=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The table, printed for the log, then compared row for row (sorted as
# wrestool lists: by type, then id). 1040 is 0x0410, Italian.
echo "== wrestool -l $exe"
wrestool -l "$exe" | tee "$work/table"
sed -E 's/ \[(type=[a-z_]+ )?offset=0x[0-9a-f]+ size=([0-9]+)\]$/ size=\2/' "$work/table" >"$work/rows"
manifest=$(dirname "$0")/../../win32/kelmoth.manifest
cat >"$work/expected" <<TABLE
--type='CUSTOM' --name=101 --language=1040 size=42464
--type='CUSTOM' --name=102 --language=1040 size=17768
--type=3 --name=1 --language=1040 size=744
--type=3 --name=2 --language=1040 size=296
--type=3 --name=30001 --language=0 size=744
--type=3 --name=30002 --language=0 size=296
--type=14 --name=1 --language=0 size=36
--type=14 --name=101 --language=1040 size=36
--type=16 --name=1 --language=1040 size=788
--type=24 --name=1 --language=0 size=$(stat -c %s "$manifest")
TABLE
diff -u "$work/expected" "$work/rows" >&2 || fail "the resource table differs (- expected, + found)"

# Each icon group as an icon file: a 32 x 32 and a 16 x 16 image of 4 bits.
for group in 1 101; do
  wrestool -x -t14 -n"$group" "$exe" >"$work/group$group.ico"
  echo "== icotool -l (icon group $group)"
  icotool -l "$work/group$group.ico" | tee "$work/group$group.list"
  for size in 32 16; do
    grep -q -- "--width=$size --height=$size --bit-depth=4" "$work/group$group.list" ||
      fail "icon group $group has no ${size}x$size 4-bit image"
  done
  [ "$(wc -l <"$work/group$group.list")" -eq 2 ] || fail "icon group $group does not have exactly two images"
done

# The version record's texts are UTF-16: read them as text without the NULs.
wrestool -x --raw -t16 "$exe" | tr -d '\0' >"$work/version"
for entry in ProductNameZarvane FileDescriptionZarvane CommentsZarvane InternalNameKelmoth \
  OriginalFilenameKelmoth.exe FileVersion1.00 ProductVersion1.00 041004B0; do
  grep -qa -- "$entry" "$work/version" || fail "the version record has no $entry"
done

# The manifest, as written, and well-formed: per-monitor DPI awareness
# (version 2, then 1, then the older declaration), Windows 7 to 11, the
# common controls version 6, no elevation.
wrestool -x --raw -t24 -n1 "$exe" >"$work/manifest"
cmp -s "$work/manifest" "$manifest" || fail "the manifest in the program file is not win32/kelmoth.manifest"
python3 - "$work/manifest" <<'PY' || fail "the manifest does not say what it must"
import sys
import xml.etree.ElementTree as tree

root = tree.parse(sys.argv[1]).getroot()
found = {element.tag.split("}")[1]: element for element in root.iter()}
supported = {element.get("Id") for element in root.iter() if element.tag.endswith("}supportedOS")}
expected_os = {"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
               "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}
controls = [e for e in root.iter() if e.get("name") == "Microsoft.Windows.Common-Controls"]
wrong = []
if found["dpiAwareness"].text.replace(" ", "") != "PerMonitorV2,PerMonitor":
    wrong.append("dpiAwareness " + found["dpiAwareness"].text)
if found["dpiAware"].text.lower() != "true/pm":
    wrong.append("dpiAware " + found["dpiAware"].text)
if supported != expected_os:
    wrong.append(f"supportedOS {sorted(supported)}")
if not controls or controls[0].get("version") != "6.0.0.0":
    wrong.append("no common controls 6.0.0.0")
if found["requestedExecutionLevel"].get("level") != "asInvoker":
    wrong.append("execution level " + found["requestedExecutionLevel"].get("level"))
if wrong:
    sys.exit("manifest: " + "; ".join(wrong))
print("== manifest: per-monitor DPI aware (v2, v1, true/pm), Windows 7 to 11, common controls 6, asInvoker")
PY

# Only Windows' own DLLs: the compiler's runtimes are linked in.
echo "== imported DLLs"
x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tee "$work/dlls"
[ -s "$work/dlls" ] || fail "objdump found no imported DLL"
while read -r dll; do
  case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | winmm.dll | msimg32.dll | shcore.dll | advapi32.dll | shell32.dll | \
      ole32.dll | version.dll | msvcrt.dll | ucrtbase.dll | api-ms-win-crt-*.dll | api-ms-win-core-*.dll) ;;
    *) fail "imports $dll, which is not part of Windows" ;;
  esac
done <"$work/dlls"

if [ -n "$subsystem" ]; then
  found=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^Subsystem\s.*(\(.*\))$/\1/p')
  [ "$found" = "$subsystem" ] || fail "the subsystem is '$found', not '$subsystem'"
fi

# Small: the program's code, its assets and the runtimes it needs, no more
# (iostreams alone would add 800 kB; tools/exe_sizes.py says what weighs
# what).
size=$(stat -c %s "$exe")
echo "== $size bytes${budget:+ (at most $budget)}"
[ -z "$budget" ] || [ "$size" -le "$budget" ] || fail "the program file is $size bytes, over its $budget"

# Stripped: no symbol table left.
symbols=$(x86_64-w64-mingw32-objdump -t "$exe" | grep -c '^\[' || true)
[ "$symbols" -eq 0 ] || fail "the program file still has $symbols symbols"

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "resource table, icons, version record and imports as expected"
