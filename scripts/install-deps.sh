#!/usr/bin/env bash
# Installs what building, running and testing Orvelle needs on Debian 12.
# Packages already present are left alone; nothing is downloaded otherwise.
set -euo pipefail
packages=(
  cmake ninja-build g++ ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-webengine-dev qt6-webengine-dev-tools qt6-pdf-dev
  qt6-image-formats-plugins libqt6svg6 libgl-dev
  libxcb1-dev zlib1g-dev libjpeg-dev libpng-dev libtiff-dev
  libbenchmark-dev clang-14 libclang-rt-14-dev
  breeze-icon-theme adwaita-icon-theme xvfb xauth openbox
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
