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
#   packaging/build-packages.sh            deb and zip
#   packaging/build-packages.sh deb        the Debian package only
set -euo pipefail
cd "$(dirname "$0")/.."

packages=("$@")
if [ ${#packages[@]} -eq 0 ]; then
  packages=(deb zip)
fi

for package in "${packages[@]}"; do
  case "$package" in
    deb)
      cmake --workflow --preset package
      ;;
    zip)
      cmake --preset windows
      cmake --build --preset windows
      cpack --config build/windows/CPackConfig.cmake -B build/windows
      ;;
    deb-arm64)
      cmake --preset aarch64
      cmake --build --preset aarch64
      cpack --config build/aarch64/CPackConfig.cmake -B build/aarch64
      ;;
    web)
      cmake --preset web
      cmake --build --preset web
      cpack --config build/web/CPackConfig.cmake -B build/web
      ;;
    *)
      echo "build-packages.sh: unknown package '$package' (deb, zip, deb-arm64 or web)" >&2
      exit 2
      ;;
  esac
done
