#!/usr/bin/env bash
# Checks the Windows zip that build-packages.sh has made: its name, the
# files it holds, how the programs are linked, and the programs at work
# under Wine, started from the folder the zip unpacks to.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-zip.sh: $*" >&2
  exit 1
}

# The programs of programs.txt.
mapfile -t programs < <(python3 tests/transcripts/programs.py)

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/windows/CPackConfig.cmake)
[ -n "$version" ] || fail "no package version in build/windows/CPackConfig.cmake"
folder=numconsole-$version-windows-x64
zip=build/windows/$folder.zip
[ -f "$zip" ] || fail "$zip has not been built"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$OLDPWD/$zip")
root=$scratch/$folder

# One folder with the programs, the README and the licence, nothing else.
expected=$( (for program in "${programs[@]}"; do echo "./$program.exe"; done
  echo ./LICENSE.txt; echo ./README.txt) | sort)
actual=$(cd "$scratch" && find . -type f | sed "s|^\./$folder/|./|" | sort)
[ "$actual" = "$expected" ] || fail "the zip holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"

# Texts for Notepad: every line ends with CR LF.
for text in README.txt LICENSE.txt; do
  [ "$(grep -c $'\r$' "$root/$text")" -eq "$(wc -l <"$root/$text")" ] ||
    fail "$text does not end every line with CR LF"
done
head -n 1 "$root/README.txt" | grep -q "^numconsole $version - " || fail "README.txt does not name version $version"
grep -q '^MIT License' "$root/LICENSE.txt" || fail "LICENSE.txt is no MIT licence"
grep -q '^Copyright (c) 2026 The numconsole authors' "$root/LICENSE.txt" || fail "LICENSE.txt names no copyright holder"

objdump=$(command -v x86_64-w64-mingw32-objdump || command -v objdump)
export WINEPREFIX=${WINEPREFIX:-$PWD/build/windows/wineprefix} WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
for program in "${programs[@]}"; do
  exe=$root/$program.exe
  headers=$("$objdump" -p "$exe")
  # Loaded anywhere, above 4 GiB too, with data that is never run.
  for flag in DYNAMIC_BASE HIGH_ENTROPY_VA NX_COMPAT; do
    grep -q "^[[:space:]]*$flag" <<<"$headers" || fail "$program.exe is not linked with $flag"
  done
  # Only the DLLs of Windows itself: the compiler's run time is inside.
  dlls=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr 'A-Z' 'a-z' | sort -u | tr '\n' ' ')
  for dll in $dlls; do
    case "$dll" in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | api-ms-win-*) ;;
      *) fail "$program.exe needs $dll" ;;
    esac
  done

  # The failure report of the stripped, relocated program still names it
  # and ends it with exit status 1.
  set +e
  printf 'abc\n' | (cd "$root" && wine "$program.exe") >/dev/null 2>"$scratch/report"
  status=$?
  set -e
  report=$(cat "$scratch/report"; echo .)
  report=${report%.}
  pattern="^Exception EInOutError in module $program\\.exe at [0-9A-F]{8}\\."$'\r\n'"Invalid numeric input\\."$'\r\n\r\n''$'
  [[ $report =~ $pattern ]] || fail "$program.exe reports: $(printf '%q' "$report")"
  [ "$status" -eq 1 ] || fail "$program.exe ends with status $status after its report"
done

# One transcript of each program, the one its cases name for the packages
# (PACKAGE_CASE): it needs no symbols and no launcher of the Windows test
# tools, neither of which the zip carries.
cd tests/transcripts
for program in "${programs[@]}"; do
  case=$(python3 -c 'import sys, programs; print(programs.cases(sys.argv[1]).PACKAGE_CASE)' "$program")
  python3 transcript.py --runner wine --exe-suffix .exe --system windows \
    --bin "$root" --suite "$program" --case "$case"
done
echo "check-zip.sh: $zip is sound"
