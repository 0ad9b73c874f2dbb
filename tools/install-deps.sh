#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ clang lld libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev libfuse3-dev fuse3
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev libqt6svg6 libgl-dev fonts-dejavu-core xvfb xauth
  libsqlite3-dev libpugixml-dev libjsoncpp-dev libboost-dev zlib1g-dev
  libxml2-utils unrtf libemf-dev poppler-utils
  libreoffice-calc-nogui python3-xlrd python3-olefile
  python3-dev python3-numpy python3-scipy pybind11-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
