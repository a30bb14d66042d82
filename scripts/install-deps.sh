#!/usr/bin/env bash
# Installs every Debian package the game needs to build, run and test.
# Safe to run again: it installs only what is missing. As root it installs;
# otherwise it prints the one apt-get line that is needed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libbullet-dev librecast-dev
  libsdl2-dev libepoxy-dev libglm-dev libfreetype-dev libstb-dev
  libopenal-dev libvorbis-dev libsqlite3-dev libcurl4-openssl-dev libcpp-httplib-dev
  nlohmann-json3-dev libassimp-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core fonts-nanum
  xvfb xauth libgl1-mesa-dri libglx-mesa0
  sox espeak-ng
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

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages; run as root:" >&2
  echo "  apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
