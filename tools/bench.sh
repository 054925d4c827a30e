#!/usr/bin/env bash
# Builds the benchmarks (Release, in build-bench/), runs each program with 7 repetitions, its
# benchmarks and their floors interleaved at random in the one process, beside its peers (Python's csv
# module; libtcod inside the grid benchmark; Mono's formatter where Mono is installed, 7 runs alike),
# then prints one table of figures (median and best of the 7), ratios (game ÷ floor or peer, from the
# medians) and goals. Timings are no part of the test suite; this is run by hand.
#   bash tools/bench.sh
# A compiler launcher in CMAKE_CXX_COMPILER_LAUNCHER (and CMAKE_C_COMPILER_LAUNCHER) is passed on to
# the build, as for the other builds.
# With TAVREL_BENCH_BREAK=1 every benchmark's check is handed a damaged result and reports an error.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
launchers=()
[[ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]] && launchers+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$CMAKE_CXX_COMPILER_LAUNCHER")
[[ -n "${CMAKE_C_COMPILER_LAUNCHER:-}" ]] && launchers+=("-DCMAKE_C_COMPILER_LAUNCHER=$CMAKE_C_COMPILER_LAUNCHER")
# GCC 12 at -O3 warns of overlapping copies inside std::string's concatenation that cannot happen
# (its bug 105329); the other builds are not affected.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-Wno-restrict -DTAVREL_TESTS=OFF \
  -DTAVREL_BENCH=ON "${launchers[@]}" >/dev/null
cmake --build "$build" --parallel 4

# The results stay for a second look: python3 bench/ratio_table.py build-bench/results
out="$build/results"
rm -rf "$out"
mkdir -p "$out"
reps=7
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
run() {
  local program="$1"
  shift
  echo "== $program"
  "$build/bench/$program" --benchmark_repetitions=$reps --benchmark_enable_random_interleaving=true \
    --benchmark_min_time=0.1 --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/$program.bench.json" --benchmark_out_format=json "$@"
}
run bench_SchedulerBench
# The direct transcription takes up to half a minute a run and libtcod's whole-map flood is not the
# move flood's work: neither is a floor, so both are left out here.
run bench_GridSearchBench --benchmark_filter='-(_Direct|BM_MoveArea_Tcod)'
run bench_RecordFileBench
run bench_AIBench
TAVREL_BENCH_TABLES_DIR="$out/tables" run bench_TablesBench
# The battle frame beside its floor (an opaque full-screen copy), interleaved in one process.
run bench_UnitRenderBench --benchmark_filter='BM_BattleFrame|BM_FullScreenCopy'
# The start: the game's whole program to its first frame beside a bare SDL program and `true`.
run bench_StartBench
python3 bench/tables_peer.py "$out/tables" "$out/tables_peer.json" $reps

if command -v mcs >/dev/null && command -v mono >/dev/null; then
  mcs -nologo -out:"$out/TavrelRecords.exe" tests/support/RecordPeer.cs
  mono "$out/TavrelRecords.exe" bench 100 $reps | tee "$out/mono.txt"
else
  echo "Mono is not installed: the record peer rows are skipped (bash tools/setup.sh --tests installs it)"
fi
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
python3 bench/ratio_table.py "$out"
