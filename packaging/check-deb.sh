#!/usr/bin/env bash
# Checks the Debian package that build-packages.sh has made: its name and
# control fields, the files it holds, and the programs at work once
# installed. The package is unpacked into a scratch root, where dpkg would
# put its files under /, and the programs run from there.
#
#   packaging/check-deb.sh          the package of this machine's architecture
#   packaging/check-deb.sh arm64    the arm64 package of the aarch64 cross
#                                   build, its programs run under qemu-user
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-deb.sh: $*" >&2
  exit 1
}

# The programs of programs.txt.
mapfile -t programs < <(python3 tests/transcripts/programs.py)
# The languages of the manual pages beside English, each in its folder
# share/man/<language>/man1, and the heading of the synopsis in each.
languages=(cs)
declare -A synopsis=([C]=SYNOPSIS [cs]=POUŽITÍ)
maintainer="Numerical console maintainers <maintainers@users.noreply.c-seed-6efe8e76.example>"

# Where the package of each architecture is built, and how its programs run
# here: this machine's package from the native build, another's from a
# cross build, through the emulator.
native=$(dpkg --print-architecture)
architecture=${1:-$native}
runner=()
case $architecture in
  "$native") build=build/package ;;
  arm64)
    build=build/aarch64
    runner=(qemu-aarch64 -L /usr/aarch64-linux-gnu)
    ;;
  *) fail "no build makes a package for $architecture" ;;
esac
# The processor of the programs, as readelf names it, and their arithmetic:
# the x87 unit on amd64, the software elsewhere.
case $architecture in
  amd64) machine="Advanced Micro Devices X86-64" arithmetic=x87 ;;
  arm64) machine=AArch64 arithmetic=soft ;;
  *) fail "no processor known for $architecture" ;;
esac
runner_options=()
for word in "${runner[@]}"; do
  runner_options+=(--runner "$word")
done

# The version and the architecture in the file name are the project's and
# the package's.
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' $build/CPackConfig.cmake)
[ -n "$version" ] || fail "no package version in $build/CPackConfig.cmake"
deb=$build/numconsole_${version}_$architecture.deb
[ -f "$deb" ] || fail "$deb has not been built"

check_field() {
  local actual
  actual=$(dpkg-deb --field "$deb" "$1")
  [ "$actual" = "$2" ] || fail "$1 is '$actual', expected '$2'"
}
check_field Package numconsole
check_field Version "$version"
check_field Maintainer "$maintainer"
check_field Section math
check_field Architecture "$architecture"
depends=$(dpkg-deb --field "$deb" Depends)
[[ $depends == *libc6* ]] || fail "Depends names no C library: '$depends'"
# The libraries of a cross compiler are no package's dependencies.
[[ $depends != *-cross* ]] || fail "Depends names a cross compiler's libraries: '$depends'"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"

# The folder of the manual pages in section 1 in a language; C is English.
man1() {
  if [ "$1" = C ]; then echo usr/share/man/man1; else echo "usr/share/man/$1/man1"; fi
}

# The programs in /usr/bin, their gzipped pages in section 1 in English and
# translated, the copyright file and the changelog, nothing else.
doc=./usr/share/doc/numconsole
expected=$( (for program in "${programs[@]}"; do
  echo "./usr/bin/$program"
  for language in C "${languages[@]}"; do
    echo "./$(man1 "$language")/$program.1.gz"
  done
done; echo "$doc/copyright"; echo "$doc/changelog.gz") | sort)
actual=$(cd "$root" && find . -type f | sort)
[ "$actual" = "$expected" ] || fail "the package holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"

# The licence, and a changelog whose latest entry is this version's.
grep -qx 'License: Expat' "$root/$doc/copyright" || fail "the copyright file names no Expat (MIT) licence"
grep -qx 'Copyright: 2026 The numconsole authors' "$root/$doc/copyright" ||
  fail "the copyright file names no copyright holder"
top=$(zcat "$root/$doc/changelog.gz" | head -n 1)
[ "$top" = "numconsole ($version) unstable; urgency=medium" ] || fail "the changelog begins with '$top'"
zcat "$root/$doc/changelog.gz" | grep -q "^ -- $maintainer  " || fail "the changelog's entry is not the maintainer's"

for program in "${programs[@]}"; do
  binary=$root/usr/bin/$program
  [ -x "$binary" ] || fail "$program is not executable"
  readelf --file-header "$binary" | grep -q "Machine: *$machine\$" ||
    fail "$program is not built for $machine"
  # Debian wants programs that use the system's C library, not a copy.
  readelf --dynamic "$binary" | grep -q 'NEEDED.*\[libc\.so\.6\]' ||
    fail "$program is not linked against the shared C library"

  for language in C "${languages[@]}"; do
    page=$(man1 "$language")/$program.1.gz
    gzip --test "$root/$page" || fail "$page is no gzip file"
    # -k: the translations are UTF-8, which groff's preprocessor reads.
    warnings=$(zcat "$root/$page" | groff -k -man -Tutf8 -ww 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$page renders with warnings:"$'\n'"$warnings"
    # man shows the page of the language that it is asked for, and the
    # English one for any other; it adds the folders of a language to a
    # search path from MANPATH, not to one given with -M. Where man is
    # missing, the list of files above has shown the page to be there.
    if command -v man >/dev/null; then
      found=$(MANPATH=$root/usr/share/man man -L "$language" -w "$program")
      [ "$found" = "$root/$page" ] || fail "man -L $language finds '$found' for $program"
      rendered=$(MANPATH=$root/usr/share/man LC_ALL=C.UTF-8 man --warnings -L "$language" "$program" \
        2>"$root/man-warnings")
      [ ! -s "$root/man-warnings" ] ||
        fail "man -L $language $program warns:"$'\n'"$(cat "$root/man-warnings")"
      grep -qx "${synopsis[$language]}" <<<"$rendered" ||
        fail "man -L $language shows no ${synopsis[$language]} of $program:"$'\n'"$rendered"
    fi
  done

  # The failure report of the stripped program still names the program and
  # ends it with exit status 1.
  set +e
  printf 'abc\n' | "${runner[@]}" "$binary" >/dev/null 2>"$root/report"
  status=$?
  set -e
  report=$(cat "$root/report"; echo .)
  report=${report%.}
  pattern="^Exception EInOutError in module $program at [0-9A-F]{8}\\."$'\r\n'"Invalid numeric input\\."$'\r\n\r\n''$'
  [[ $report =~ $pattern ]] || fail "$program reports: $(printf '%q' "$report")"
  [ "$status" -eq 1 ] || fail "$program ends with status $status after its report"
done

# The transcripts, run against the installed programs. The programs carry no
# symbols, so the cases that look up where a report's address lies in the
# code are left out.
cd tests/transcripts
for program in "${programs[@]}"; do
  cases=$(python3 -c '
import importlib, sys
suite = importlib.import_module("cases_" + sys.argv[1])
print(" ".join(case.name for case in suite.CASES if not case.raised_in))
' "$program")
  [ -n "$cases" ] || fail "no transcript cases of $program"
  for name in $cases; do
    # 77: the case does not run on this system.
    python3 transcript.py "${runner_options[@]}" --arithmetic $arithmetic --bin "$root/usr/bin" \
      --suite "$program" --case "$name" || [ $? -eq 77 ]
  done
done
echo "check-deb.sh: $deb is sound"
