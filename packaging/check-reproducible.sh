#!/usr/bin/env bash
# Checks that the packages in build/downloads can be rebuilt to the same
# bytes: the checkout is built again in a scratch folder of another name
# and depth, at a later time, with another umask, locale and time zone,
# and the packages of that build must match build/downloads/SHA256SUMS,
# as a person checks a download against its commit. On a difference,
# diffoscope (installed when missing) shows where, and the check fails.
#
#   packaging/check-reproducible.sh      every package in build/downloads
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
  echo "check-reproducible.sh: $*" >&2
  exit 1
}

sums=$PWD/build/downloads/SHA256SUMS
[ -s "$sums" ] || fail "no packages listed in $sums: build them first (build-packages.sh)"

# The package that build-packages.sh names for each file that it makes.
packages=()
while read -r _ file; do
  case "$file" in
    *_amd64.deb) packages+=(deb) ;;
    *-windows-x64.zip) packages+=(zip) ;;
    *_arm64.deb) packages+=(deb-arm64) ;;
    *-web.zip) packages+=(web) ;;
    *) fail "$file in SHA256SUMS is no package of build-packages.sh" ;;
  esac
done < "$sums"

# The checkout as it stands, its history, the changes not yet committed and
# the new files with it, under another name two folders deeper.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
copy=$scratch/rebuilt/elsewhere/numconsole-copy
git clone --quiet --no-checkout . "$copy"
git -C "$copy" checkout --quiet "$(git rev-parse HEAD)"
git ls-files -z --cached --others --exclude-standard |
  tar --null -T - -cf - | tar -xf - -C "$copy"
git ls-files -z --deleted | (cd "$copy" && xargs -0 --no-run-if-empty rm -f --)

echo "check-reproducible.sh: building ${packages[*]} again in $copy"
(
  cd "$copy"
  umask 002
  export LC_ALL=C.UTF-8 TZ=Pacific/Chatham
  # The web build takes its closure compiler from the lockfile's packages,
  # which the copy gets as the checkout did.
  if [[ " ${packages[*]} " == *" web "* ]]; then
    npm ci --prefix web --no-audit --no-fund --prefer-offline
  fi
  bash packaging/build-packages.sh --without-tests "${packages[@]}"
) > "$scratch/rebuild.log" 2>&1 || {
  tail -n 40 "$scratch/rebuild.log" >&2
  fail "the second build failed"
}

if (cd "$copy/build/downloads" && sha256sum --check --strict "$sums"); then
  echo "check-reproducible.sh: ${packages[*]} rebuilt to the same bytes"
  exit 0
fi

if ! command -v diffoscope >/dev/null; then
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends diffoscope-minimal >/dev/null
fi
while read -r _ file; do
  cmp -s "build/downloads/$file" "$copy/build/downloads/$file" ||
    diffoscope --max-report-size 200000 "build/downloads/$file" "$copy/build/downloads/$file" || true
done < "$sums"
fail "a second build gave other bytes (above)"
