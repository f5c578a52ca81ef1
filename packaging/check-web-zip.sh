#!/usr/bin/env bash
# Checks the web zip that build-packages.sh has made: its name, the files it
# holds, and the page at work from the folder the zip unpacks to, in
# Chromium, over http from a plain static server and opened from the disk.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-web-zip.sh: $*" >&2
  exit 1
}

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' build/web/CPackConfig.cmake)
[ -n "$version" ] || fail "no package version in build/web/CPackConfig.cmake"
folder=numconsole-$version-web
zip=build/web/$folder.zip
[ -f "$zip" ] || fail "$zip has not been built"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && cmake -E tar xf "$OLDPWD/$zip")
root=$scratch/$folder

# One folder with the page, what it loads, a page of each program of
# programs.txt and the licence, nothing else.
expected=$( (printf './%s\n' LICENSE index.html page.css terminal.js manifest.webmanifest icon.png service-worker.js
  python3 tests/transcripts/programs.py | sed 's|.*|./&.html|') | sort)
actual=$(cd "$scratch" && find . -type f | sed "s|^\./$folder/|./|" | sort)
[ "$actual" = "$expected" ] || fail "the zip holds:"$'\n'"$actual"$'\n'"expected:"$'\n'"$expected"

# The unpacked page, as a student who double-clicks index.html and a
# teacher who puts the folder on a web server have it.
for test in typed_rootcalc file_rootcalc failure_gcdcalc file_failure_gcdcalc; do
  python3 tests/web/browser_sessions.py --site "$root" --web web --test "chromium.$test" ||
    fail "$test in the unpacked zip"
done
echo "check-web-zip.sh: $zip is good"
