#!/usr/bin/env bash
# Installs the Debian packages that building and running need, and with --test
# also those the tests need. Only missing packages are installed; apt-get runs
# through sudo when not root.
set -euo pipefail

packages=(build-essential cmake pkg-config libsdl2-dev libsdl2-ttf-dev libpng-dev zlib1g-dev
          libfontconfig-dev fonts-ipafont-gothic)
if [[ "${1:-}" == "--test" ]]; then
  packages+=(libgtest-dev libbenchmark-dev xvfb xfonts-base openbox xdotool x11-utils x11-apps imagemagick
             clang libclang-rt-dev valgrind python3)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ "$(id -u)" -ne 0 ]] && sudo=(sudo)
echo "installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
