#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the whole test suite and checks the formatting.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# One compiler of the heavier test sources takes up to 1.5 GB: no more jobs than the memory holds.
jobs=$(awk -v cpus="$(nproc)" '/MemAvailable/ { j = int($2 / 1572864); if (j < 1) j = 1; print (j < cpus ? j : cpus) }' /proc/meminfo)
cmake --build build --parallel "$jobs"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
bash tools/format-check.sh
