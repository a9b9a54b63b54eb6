#!/usr/bin/env bash
# Installs every Debian 12 package the player, its tests and benchmarks need.
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache
  libglfw3-dev libglew-dev libgl1-mesa-dri xvfb xauth
  libimgui-dev libstb-dev
  rapidjson-dev
  libmozjs-102-dev libsqlite3-dev
  libopenal-dev libvorbis-dev libsndfile1-dev libmpg123-dev
  libvlc-dev vlc-plugin-base libvlc-bin
  libchipmunk-dev
  libgif-dev libpng-dev libjpeg-dev zlib1g-dev
  libcrypto++-dev libfreetype-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-droid-fallback
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
