#!/usr/bin/env bash
# Installs what building and testing Korva needs on a Debian machine (run as root).
set -euo pipefail
packages=(
  cmake g++ clang ccache pkg-config
  qt6-base-dev qt6-serialport-dev libqt6serialport6-dev
  qt6-httpserver-dev qt6-websockets-dev
  libarchive-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  chromium
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
