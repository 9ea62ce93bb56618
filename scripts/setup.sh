#!/usr/bin/env bash
# Installs everything a fresh Debian 12 needs to build, run and test ORVANE.
# Idempotent and non-interactive: does nothing when every package is present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache git python3
    juce-modules-source
    libsodium-dev libcurl4-gnutls-dev libssl-dev
    libflac-dev libvorbis-dev libogg-dev zlib1g-dev
    libturbojpeg0-dev libpng-dev libgif-dev libsndfile1-dev libmpg123-dev
    libasound2-dev libjack-jackd2-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxtst-dev
    libfreetype-dev libfontconfig1-dev libgl-dev libgl1-mesa-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth twm x11-utils libgl1-mesa-dri libglx-mesa0 fonts-dejavu-core ca-certificates
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
