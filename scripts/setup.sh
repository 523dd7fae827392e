#!/usr/bin/env bash
# SPDX-License-Identifier: MIT

# Installs what building and testing Quorvane needs on Debian 12, skipping what is
# already there. Uses sudo when not run as root. Given package names, installs those
# instead (the Windows build uses this for its own tools). bash-completion, zsh and fish
# run quorvane-analyze's shell completions in their test.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev
    fonts-liberation clang-format locales tzdata
    libcli11-dev nlohmann-json3-dev libxml2-dev librsvg2-bin
    bash-completion zsh fish xvfb
    libtsk-dev libqcow-dev libvhdi-dev libvmdk-dev
    fdisk dosfstools mtools qemu-utils
)
if (($# > 0)); then
    packages=("$@")
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
