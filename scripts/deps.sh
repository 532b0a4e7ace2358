#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, when any is missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libfreetype-dev
  libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libfontconfig-dev fonts-dejavu-core
  fonts-wqy-microhei fonts-noto-color-emoji
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  desktop-file-utils appstream
  xvfb libgl1-mesa-dri libglx-mesa0
)
# Fuzzing (./fuzz.sh) alone needs clang and its libFuzzer; the tests do not.
if [ "${1:-}" = "--fuzz" ]; then packages+=(clang libclang-rt-dev); shift; fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
