#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/), runs each with 5 repetitions beside its peers in
# the same run (Python's csv module; libtcod inside the grid benchmark; Mono's formatter where Mono
# is installed), then prints one table of figures, ratios (game ÷ peer) and goals. Timings are no
# part of the test suite; this is run by hand.
#   bash tools/bench.sh
# With TAVREL_BENCH_BREAK=1 every benchmark's check is handed a damaged result and reports an error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
# GCC 12 at -O3 warns of overlapping copies inside std::string's concatenation that cannot happen
# (its bug 105329); the other builds are not affected.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Wno-restrict -DTAVREL_TESTS=OFF \
  -DTAVREL_BENCH=ON >/dev/null
cmake --build "$build" --parallel 4

# The results stay for a second look: python3 bench/ratio_table.py build-bench/results
out="$build/results"
rm -rf "$out"
mkdir -p "$out"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
run() {
  local program="$1"
  shift
  echo "== $program"
  "$build/bench/$program" --benchmark_repetitions=5 --benchmark_min_time=0.2 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$program.bench.json" --benchmark_out_format=json "$@"
}
run bench_SchedulerBench
# The direct transcription's step floods take up to half a minute a run; they are no peer.
run bench_GridSearchBench --benchmark_filter='-BM_StepFlood(ToEnd)?_Direct'
run bench_RecordFileBench
run bench_AIBench
TAVREL_BENCH_TABLES_DIR="$out/tables" run bench_TablesBench
# The battle frame beside its floor (an opaque full-screen copy), interleaved in one process, 7 runs.
run bench_UnitRenderBench --benchmark_filter='BM_BattleFrame|BM_FullScreenCopy' --benchmark_repetitions=7 \
  --benchmark_enable_random_interleaving=true
python3 bench/tables_peer.py "$out/tables" "$out/tables_peer.json"

if command -v mcs >/dev/null && command -v mono >/dev/null; then
  mcs -nologo -out:"$out/TavrelRecords.exe" tests/support/RecordPeer.cs
  mono "$out/TavrelRecords.exe" bench 200 | tee "$out/mono.txt"
else
  echo "Mono is not installed: the record peer rows are skipped (bash tools/setup.sh --tests installs it)"
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
python3 bench/ratio_table.py "$out"
