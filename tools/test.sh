#!/usr/bin/env bash
# Installs what is missing, builds everything, runs the whole test suite and checks the formatting.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh --tests
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(bash tools/jobs.sh)"
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
bash tools/format-check.sh
