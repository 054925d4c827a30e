#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs one of them, its corpus
# seeded by the test fixtures. Installs clang and libfuzzer-14-dev when they are missing.
#   bash tools/fuzz.sh [seconds] [target]     defaults: 60 NrbfReader (targets: NrbfReader, LevelXml)
# FUZZ_JOBS sets the build's parallel jobs (default 8).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
target="${2:-NrbfReader}"

missing=()
for p in clang libfuzzer-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [[ ${#missing[@]} -gt 0 ]]; then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTAVREL_FUZZ=ON -DTAVREL_TESTS=OFF -DTAVREL_BENCH=OFF
cmake --build build-fuzz --target "fuzz_${target}" --parallel "${FUZZ_JOBS:-8}"
corpus="build-fuzz/corpus/${target}"
mkdir -p "$corpus"
seeds=()
max_len=16384
case "$target" in
  NrbfReader) seeds=(tests/fixtures/nrbf/*.bin) ;;
  LevelXml) seeds=(tests/fixtures/levels/*.xml assets/streaming/Data/Levels/*.xml); max_len=65536 ;;
esac
for f in "${seeds[@]}"; do
  [[ -e "$corpus/$(basename "$f")" ]] || cp "$f" "$corpus/"
done
"build-fuzz/fuzz/fuzz_${target}" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 "$corpus"
