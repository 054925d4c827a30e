#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it on the sample campaign. Arguments go to tavrel.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_TESTS=OFF -DTAVREL_BENCH=OFF
cmake --build build --parallel "$(bash tools/jobs.sh)" --target tavrel
exec ./build/tavrel "$@"
