#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the program need.
# Safe to run again: packages already present are left alone and apt is not touched.
set -euo pipefail

packages=(
  build-essential
  cmake
  ninja-build
  pkg-config
  libgtest-dev
  libgmock-dev
  libbenchmark-dev
  qt6-base-dev
  fonts-dejavu-core
  clang
  clang-format
  libclang-rt-14-dev
  fonts-wqy-microhei
  qt6-webengine-dev
  libjs-leaflet
  libcurl4-openssl-dev
  libsodium-dev
  libssl-dev
  openssl
  ca-certificates
  poppler-utils
  qt6-translations-l10n
  xvfb
  openbox
)

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
