#!/usr/bin/env bash
# Builds the Debian package from a finished build and checks it as a
# distribution would: lintian, the desktop entry and the software centres'
# listing validated, the files it unpacks to, the same files from
# `cmake --install` and none left after the uninstall, a stripped program
# that answers --help, --version and a bad argument with no display, and the
# manual page shown by `man`.
#   tests/package/check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in cpack lintian appstreamcli desktop-file-validate dpkg-deb dpkg-shlibdeps fakeroot man readelf; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (./test.sh installs it)" >&2; exit 1; }
done

# The files a package and an install hold, below the prefix.
expected="games/kelmoth
share/applications/zarvane.desktop
share/doc/zarvane/changelog.gz
share/doc/zarvane/copyright
share/icons/hicolor/128x128/apps/kelmoth.png
share/icons/hicolor/16x16/apps/kelmoth.png
share/icons/hicolor/22x22/apps/kelmoth.png
share/icons/hicolor/24x24/apps/kelmoth.png
share/icons/hicolor/256x256/apps/kelmoth.png
share/icons/hicolor/32x32/apps/kelmoth.png
share/icons/hicolor/48x48/apps/kelmoth.png
share/icons/hicolor/64x64/apps/kelmoth.png
share/man/man6/kelmoth.6.gz
share/metainfo/org.example.zarvane.metainfo.xml"
files_below() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort); }

echo "== the package"
rm -f "$build"/zarvane_*.deb
(cd "$build" && cpack -G DEB >"$scratch/cpack.log" 2>&1) || { cat "$scratch/cpack.log" >&2; fail "cpack"; exit 1; }
deb=$(ls "$build"/zarvane_*.deb)
echo "$(basename "$deb"): $(stat -c %s "$deb") bytes, installed size $(dpkg-deb -f "$deb" Installed-Size) KiB"
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0 (>=' && pass "dependencies from the program's libraries: $(dpkg-deb -f "$deb" Depends)" ||
  fail "Depends lacks the SDL library: $(dpkg-deb -f "$deb" Depends)"

echo "== lintian"
# Errors and warnings fail; information tags are shown.
lintian_code=0
lintian --info --display-info --fail-on error,warning "$deb" >"$scratch/lintian.log" 2>&1 || lintian_code=$?
grep -v '^running with root privileges' "$scratch/lintian.log" || true
[ "$lintian_code" = 0 ] && pass "lintian: no error, no warning ($(grep -c '^I:' "$scratch/lintian.log") information tags)" ||
  fail "lintian exited $lintian_code"

echo "== the unpacked package"
root="$scratch/package"
dpkg -x "$deb" "$root"
actual=$(files_below "$root/usr")
[ "$actual" = "$expected" ] && pass "the expected files under /usr" ||
  fail "files under /usr differ:$(diff <(echo "$expected") <(echo "$actual") | sed 's/^/ /')"
desktop-file-validate "$root/usr/share/applications/zarvane.desktop" && pass "desktop-file-validate" || fail "desktop-file-validate"
# By its full path: root's PATH has no /usr/games.
grep -qx "Exec=/usr/games/kelmoth" "$root/usr/share/applications/zarvane.desktop" &&
  pass "the menu entry starts /usr/games/kelmoth" || fail "the menu entry's $(grep '^Exec=' "$root/usr/share/applications/zarvane.desktop")"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/org.example.zarvane.metainfo.xml" >"$scratch/appstream.log" 2>&1 &&
  pass "appstreamcli validate" || { cat "$scratch/appstream.log" >&2; fail "appstreamcli validate"; }
program="$root/usr/games/kelmoth"
if readelf -S "$program" | grep -qE '\.(symtab|debug_)'; then fail "the program is not stripped"; else pass "the program is stripped ($(stat -c %s "$program") bytes)"; fi

# The icons are the sizes their folders say.
for icon in "$root"/usr/share/icons/hicolor/*/apps/kelmoth.png; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  read -r w h < <(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print(*struct.unpack(">II", d[16:24]))' "$icon")
  [ "${w}x${h}" = "$size" ] || fail "$icon is ${w}x${h}"
done

echo "== the command line, with no display"
run() { env -i PATH=/usr/bin:/bin "$program" "$@" >"$scratch/out" 2>"$scratch/err"; echo $?; }
version=$(dpkg-deb -f "$deb" Version)
code=$(run --help)
[ "$code" = 0 ] && head -1 "$scratch/out" | grep -q "^Zarvane $version, " && grep -q -- '--scale N' "$scratch/out" && [ ! -s "$scratch/err" ] &&
  pass "--help" || fail "--help: exit $code, out: $(cat "$scratch/out"), err: $(cat "$scratch/err")"
code=$(run --version)
[ "$code" = 0 ] && [ "$(head -1 "$scratch/out")" = "Zarvane $version" ] && grep -q 'MIT' "$scratch/out" && [ ! -s "$scratch/err" ] &&
  pass "--version prints the package's version, $version" || fail "--version: exit $code, out: $(cat "$scratch/out"), err: $(cat "$scratch/err")"
code=$(run --frobnicate)
[ "$code" = 2 ] && [ "$(head -1 "$scratch/err")" = "kelmoth: unknown argument '--frobnicate'" ] &&
  grep -q '^Usage: kelmoth' "$scratch/err" && [ ! -s "$scratch/out" ] &&
  pass "a bad argument: exit 2, named, with the usage" || fail "--frobnicate: exit $code, out: $(cat "$scratch/out"), err: $(cat "$scratch/err")"

# One version everywhere: the package's, the version record's (--version),
# the newest release of the listing and the manual page's.
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.example.zarvane.metainfo.xml" &&
  zcat "$root/usr/share/man/man6/kelmoth.6.gz" | grep -q "^\.TH KELMOTH 6 .* \"Zarvane $version\"" &&
  pass "the listing and the manual page name version $version" || fail "the listing or the manual page names another version than $version"

echo "== the manual page"
page=$(MANPATH="$root/usr/share/man" MANWIDTH=80 man --warnings kelmoth 2>"$scratch/man.err" | sed 's/.\x08//g') || true
if echo "$page" | head -1 | grep -q '^KELMOTH(6)' && echo "$page" | grep -q -- '--scale N' && [ ! -s "$scratch/man.err" ]; then
  pass "man kelmoth"
else
  fail "man kelmoth: $(head -3 <<<"$page") $(cat "$scratch/man.err")"
fi

echo "== cmake --install: the same files, stripped, and the uninstall"
installed="$scratch/install"
cmake --install "$build" --prefix "$installed/usr" >/dev/null
actual=$(files_below "$installed/usr")
[ "$actual" = "$expected" ] && pass "cmake --install puts the package's files" ||
  fail "cmake --install files differ:$(diff <(echo "$expected") <(echo "$actual") | sed 's/^/ /')"
cmp -s "$installed/usr/games/kelmoth" "$program" && pass "the installed program is the package's, stripped" ||
  fail "the installed program differs from the package's"
cmake --build "$build" --target uninstall >/dev/null
left=$(files_below "$installed")
[ -z "$left" ] && pass "the uninstall leaves no file" || fail "left after the uninstall: $left"

if [ "$failures" -eq 0 ]; then echo "package checks: all passed"; else echo "package checks: $failures failed"; exit 1; fi
