#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs one of them on one core,
# its corpus seeded by the shipped files and test fixtures. Installs clang and libfuzzer-14-dev when
# they are missing.
#   bash tools/fuzz.sh [seconds] [target]     defaults: 60 NrbfReader
# Targets: NrbfReader Tables AuxLists MapFile Xml JsonReaders Screenshot LevelXml StoryXml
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
cmake --build build-fuzz --target "fuzz_${target}" --parallel 4
corpus="build-fuzz/corpus/${target}"
mkdir -p "$corpus"
seeds=()
max_len=16384
case "$target" in
  NrbfReader) seeds=(tests/fixtures/nrbf/*) ;;
  Tables) seeds=(assets/resources/Table/*.csv tests/fixtures/tables/*.csv) ;;
  AuxLists) seeds=(assets/streaming/Data/Table/*.csv) ;;
  MapFile) seeds=(assets/streaming/Data/Maps/*.bytes) ;;
  Xml) seeds=(fuzz/seeds/Xml/*) ;;
  JsonReaders) seeds=(assets/config/*.json assets/catalog/*.json fuzz/seeds/JsonReaders/*) ;;
  Screenshot) seeds=(fuzz/seeds/Screenshot/*) ;;
  LevelXml) seeds=(tests/fixtures/levels/*.xml assets/streaming/Data/Levels/*.xml); max_len=65536 ;;
  StoryXml) seeds=(tests/fixtures/storys/*.xml assets/streaming/Data/Storys/*.xml) ;;
  *) echo "unknown target $target" >&2; exit 2 ;;
esac
for f in "${seeds[@]}"; do
  # Two seed folders may hold files of one name (the tables).
  name="$(basename "$(dirname "$f")")_$(basename "$f")"
  [[ -e "$corpus/$name" ]] || cp "$f" "$corpus/$name"
done
"build-fuzz/fuzz/fuzz_${target}" -max_total_time="$seconds" -max_len="$max_len" -print_final_stats=1 "$corpus"
