#!/usr/bin/env bash
# Measures what a clean build costs: wall time of a fresh build and of the test command, and the
# ten heaviest translation units by compile time and peak memory. The figures go in
# docs/performance.md ("Build").
#   bash tools/build-weight.sh [jobs] [build-dir] [extra cmake args...]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-8}
dir=${2:-build-weight}  # inside the checkout: the game finds its content beside the build folder
shift $(( $# > 2 ? 2 : $# ))
rm -rf "$dir"
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
log="$dir/units.log"
# Each compile runs under GNU time, which appends "seconds peak-KiB output" to one log.
cat >"$dir/measure" <<EOF
#!/usr/bin/env bash
out=unknown
prev=
for a in "\$@"; do [ "\$prev" = "-o" ] && out=\$a; prev=\$a; done
exec /usr/bin/time -a -o "$log" -f "%e %M \$out" "\$@"
EOF
chmod +x "$dir/measure"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER_LAUNCHER="$dir/measure" "$@" >/dev/null
start=$(date +%s.%N)
cmake --build "$dir" --parallel "$jobs" >/dev/null
built=$(date +%s.%N)
ctest --test-dir "$dir" --parallel "$jobs" --timeout 300 >"$dir/ctest.log" 2>&1 || {
  tail -20 "$dir/ctest.log"
  exit 1
}
tested=$(date +%s.%N)
printf 'clean build -j%s: %.0f s\n' "$jobs" "$(echo "$built - $start" | bc)"
printf 'test command -j%s: %.0f s\n' "$jobs" "$(echo "$tested - $built" | bc)"
printf 'units: %s, build dir: %s\n' "$(wc -l <"$log")" "$(du -sh "$dir" | cut -f1)"
echo "slowest ten units (seconds, peak MB):"
sort -rn "$log" | head -10 | awk '{ sub(".*\\.dir/", "", $3); sub("\\.o$", "", $3); printf "  %6.1f  %5.0f  %s\n", $1, $2 / 1024, $3 }'
echo "heaviest peak memory: $(sort -k2 -rn "$log" | head -1 | awk '{ printf "%.0f MB", $2 / 1024 }')"
