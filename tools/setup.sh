#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Tavrel Tactics need.
# Idempotent and quick when everything is present; uses sudo when not run as root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libfontconfig-dev fonts-wqy-microhei libstb-dev libjpeg62-turbo-dev
  libpugixml-dev nlohmann-json3-dev libzip-dev libssl-dev libfmt-dev libtweeny-dev
  # FFmpeg: the headers to build; the game opens the libraries themselves when a movie first plays,
  # by these sonames (the headers' major versions), so they are named here too.
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libavformat59 libavcodec59 libswscale6 libavutil57
  libgtest-dev libgmock-dev libbenchmark-dev
  libtcod-dev  # benchmark peer only (bench/GridSearchBench), never linked into the game
)
# Only the tests need these: the peer that checks our binary record files, and the formatter
# whose check closes the test command.
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(mono-mcs mono-runtime clang-format)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
