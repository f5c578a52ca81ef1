#!/usr/bin/env bash
# Builds the packages of the three programs, each named with the project's
# version:
#
#   deb  build/package/numconsole_<version>_amd64.deb, from the native build
#        (preset "package": the default build without the tests)
#   zip  build/windows/numconsole-<version>-windows-x64.zip, from the Windows
#        cross build (preset "windows")
#
#   packaging/build-packages.sh            both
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
    *)
      echo "build-packages.sh: unknown package '$package' (deb or zip)" >&2
      exit 2
      ;;
  esac
done
