#!/usr/bin/env bash
# Installs the Debian packages Kelvane needs to build, test and play; does nothing when all are
# present. Uses sudo when not run as root.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libepoxy-dev libgl-dev libegl-dev libgl1-mesa-dri
  libstb-dev libfreetype-dev fonts-dejavu-core nlohmann-json3-dev libbullet-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  espeak-ng libespeak-ng-dev
  xvfb xauth xdotool imagemagick sox ffmpeg mesa-utils ccache
)
missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
