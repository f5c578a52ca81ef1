#!/usr/bin/env bash
# Builds the packages of the three programs, each named with the project's
# version:
#
#   deb  build/package/numconsole_<version>_amd64.deb, from the native build
#        (preset "package": the default build without the tests)
#   zip  build/windows/numconsole-<version>-windows-x64.zip, from the Windows
#        cross build (preset "windows")
#   deb-arm64
#        build/aarch64/numconsole_<version>_arm64.deb, from the aarch64 Linux
#        cross build (preset "aarch64"); dpkg-shlibdeps needs the arm64 C
#        and C++ libraries installed through multiarch
#   web  build/web/numconsole-<version>-web.zip, the site that runs the
#        programs in a web browser and the licence, from the web build
#        (preset "web")
#
# Each package is also copied into build/downloads, the folder of what is
# offered for download, whose SHA256SUMS then lists every package in it.
# The same commit gives the same packages, byte for byte, wherever and
# whenever it is built (check-reproducible.sh): a download is checked by
# building its commit and comparing the sums.
#
#   packaging/build-packages.sh            deb and zip
#   packaging/build-packages.sh deb        the Debian package only
#   packaging/build-packages.sh --without-tests web
#                                          the web zip from a build that
#                                          leaves the tests out: the same
#                                          package in less time
set -euo pipefail
cd "$(dirname "$0")/.."
# What the packages' own archives take from the files they are made of:
# the same permissions whoever builds them.
umask 022

configure_options=()
if [ "${1:-}" = --without-tests ]; then
  configure_options=(-DNUMCONSOLE_TESTS=OFF)
  shift
fi
packages=("$@")
if [ ${#packages[@]} -eq 0 ]; then
  packages=(deb zip)
fi

# Builds the package of the cross build PRESET in build/PRESET.
cross_package() {
  cmake --preset "$1" "${configure_options[@]}"
  cmake --build --preset "$1"
  cpack --config "build/$1/CPackConfig.cmake" -B "build/$1"
}

downloads=build/downloads
mkdir -p "$downloads"
for package in "${packages[@]}"; do
  case "$package" in
    deb)
      cmake --workflow --preset package
      made=(build/package/numconsole_*_amd64.deb)
      ;;
    zip)
      cross_package windows
      made=(build/windows/numconsole-*-windows-x64.zip)
      ;;
    deb-arm64)
      cross_package aarch64
      made=(build/aarch64/numconsole_*_arm64.deb)
      ;;
    web)
      cross_package web
      made=(build/web/numconsole-*-web.zip)
      ;;
    *)
      echo "build-packages.sh: unknown package '$package' (deb, zip, deb-arm64 or web)" >&2
      exit 2
      ;;
  esac
  cp "${made[@]}" "$downloads/"
done
(cd "$downloads" && find . -maxdepth 1 -type f \( -name '*.deb' -o -name '*.zip' \) -printf '%f\n' |
  LC_ALL=C sort | xargs sha256sum > SHA256SUMS)
echo "build-packages.sh: $downloads/SHA256SUMS"
cat "$downloads/SHA256SUMS"
