#!/usr/bin/env bash
# Builds the Debian package three times from one finished build and checks
# that it does not hang on when or how it is built:
#   1. with SOURCE_DATE_EPOCH unset: every time in it is the last commit's;
#   2. the same time given, after the packed files got new times, under
#      another umask and time zone: the very same bytes as 1;
#   3. another SOURCE_DATE_EPOCH: every time in it is that one.
# And in the package: no source or build folder in the program, and its
# gzip files with no time stamp or name in their headers. When two builds
# differ, it says which members and how.
#   tests/package/check_reproducible.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

for tool in cpack dpkg-deb ar strings git od python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (./test.sh installs it)" >&2; exit 1; }
done

# Packages into its own folder (-B), beside the build's own packages.
package() {
  local folder=$scratch/$1
  (cd "$build" && cpack -G DEB -B "$folder" >"$scratch/$1.log" 2>&1) || { cat "$scratch/$1.log" >&2; fail "cpack ($1)"; exit 1; }
  ls "$folder"/zarvane_*.deb
}

# Every time a package holds, one a line: its container's members' and its
# archives' members'.
times_in() {
  /usr/bin/python3 - "$1" <<'PYTHON'
import sys, tarfile, io
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"!<arch>\n"
at = 8
while at < len(data):
    header = data[at:at + 60]
    name, mtime, size = header[:16].decode().strip(), int(header[16:28]), int(header[48:58])
    print(mtime)
    if name.startswith(("control.tar", "data.tar")):
        with tarfile.open(fileobj=io.BytesIO(data[at + 60:at + 60 + size])) as archive:
            for member in archive:
                print(member.mtime)
    at += 60 + size + size % 2
PYTHON
}

# Which members of two packages differ, and how: diffoscope when it is
# installed, else the lists of files with their modes and times, the control
# files and the files whose contents differ.
explain_difference() {
  local a=$1 b=$2
  if command -v diffoscope >/dev/null; then
    diffoscope --text - "$a" "$b" | head -80 >&2 || true
    return
  fi
  echo "the container's members (name, size, sha256):" >&2
  local side
  for side in a b; do
    mkdir -p "$scratch/explain/$side/members" "$scratch/explain/$side/files"
    (cd "$scratch/explain/$side/members" && ar x "${!side}" && sha256sum -- * | sed "s/^/  $side: /" >&2)
    dpkg-deb -c "${!side}" >"$scratch/explain/$side/listing"
    dpkg-deb -I "${!side}" >"$scratch/explain/$side/control"
    dpkg-deb -x "${!side}" "$scratch/explain/$side/files"
  done
  echo "the data's listing (mode, owner, size, time, name):" >&2
  diff "$scratch/explain/a/listing" "$scratch/explain/b/listing" | sed 's/^/  /' >&2 || true
  echo "the control files:" >&2
  diff "$scratch/explain/a/control" "$scratch/explain/b/control" | sed 's/^/  /' >&2 || true
  echo "files whose contents differ:" >&2
  diff -rq "$scratch/explain/a/files" "$scratch/explain/b/files" | sed 's/^/  /' >&2 || true
}

echo "== SOURCE_DATE_EPOCH unset: the last commit's time"
commit_time=$(git -C "$source_dir" log -1 --format=%ct)
first=$(unset SOURCE_DATE_EPOCH && package first)
other_times=$(times_in "$first" | { grep -vx "$commit_time" || true; } | sort -u | tr '\n' ' ')
[ -z "$other_times" ] && pass "every time in the package is the last commit's, $commit_time" ||
  fail "times other than the last commit's ($commit_time): $other_times"

echo "== again, the packed files newer, another umask and time zone"
sleep 1
touch "$build/kelmoth" "$build"/packaging/*.gz "$build/packaging/copyright"
second=$(umask 077 && SOURCE_DATE_EPOCH=$commit_time TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 package second)
if cmp -s "$first" "$second"; then
  pass "the same bytes, sha256 $(sha256sum "$first" | cut -d' ' -f1)"
else
  fail "the two packages differ"
  explain_difference "$first" "$second"
fi

echo "== SOURCE_DATE_EPOCH given"
given=1700000000
third=$(SOURCE_DATE_EPOCH=$given package third)
other_times=$(times_in "$third" | { grep -vx "$given" || true; } | sort -u | tr '\n' ' ')
[ -z "$other_times" ] && pass "every time in the package is SOURCE_DATE_EPOCH's, $given" ||
  fail "times other than SOURCE_DATE_EPOCH's ($given): $other_times"

echo "== what the package holds"
root="$scratch/unpacked"
dpkg -x "$first" "$root"
program="$root/usr/games/kelmoth"
leaks=$(strings -a "$program" | grep -F -e "$source_dir" -e "$build" || true)
[ -z "$leaks" ] && pass "no source or build folder in the program" || fail "the program names a folder: $leaks"
# The program built here, before it is stripped: its debugging information,
# which the stripped program's build id is a hash of.
leaks=$(strings -a "$build/kelmoth" | grep -F -e "$source_dir" -e "$build" | head -3 || true)
[ -z "$leaks" ] && pass "no source or build folder in the program's debugging information" ||
  fail "the debugging information names a folder: $leaks"
gzipped=0
while IFS= read -r -d '' gz; do
  gzipped=$((gzipped + 1))
  # Bytes 4-7: the time stamp; byte 3, bit 3: a file name follows.
  read -r flags stamp < <(od -A n -t u1 -j 3 -N 5 "$gz" | awk '{ print $1, $2 + $3 + $4 + $5 }')
  [ "$stamp" = 0 ] && [ $((flags & 8)) = 0 ] || fail "${gz#"$root"} has a time stamp ($stamp) or a name (flags $flags)"
done < <(find "$root" -name '*.gz' -print0)
[ "$gzipped" -ge 2 ] && pass "$gzipped gzip files without time stamp or name" || fail "only $gzipped gzip files found"

if [ "$failures" -eq 0 ]; then echo "reproducibility checks: all passed"; else echo "reproducibility checks: $failures failed"; exit 1; fi
