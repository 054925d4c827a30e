#!/usr/bin/env bash
# Builds the soak under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and lets the
# computer play every side of every shipped level for ROUNDS rounds with several seeds. A broken
# battle check, a sanitizer report or a crash fails the run; the figures of each run are printed.
# No part of the test suite; run by hand.
#   bash tools/soak.sh [ROUNDS]      default 300
set -uo pipefail
cd "$(dirname "$0")/.."
rounds="${1:-300}"
seeds=(1 2 3)
build=build-asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_SANITIZE=ON -DTAVREL_TESTS=OFF \
  -DTAVREL_BENCH=OFF >/dev/null || exit 1
cmake --build "$build" --target soak --parallel 3 || exit 1

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
failed=0
for file in assets/streaming/Data/Levels/*.xml; do
  level="$(basename "$file" .xml)"
  for seed in "${seeds[@]}"; do
    log="$build/soak-$level-$seed.log"
    "$build/soak" "$level" "$rounds" "$seed" --data assets >"$log" 2>&1
    rc=$?
    if [[ $rc -eq 0 ]] && ! grep -q "runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$log"; then
      grep "^soak $level" "$log"
    else
      failed=1
      echo "soak $level seed $seed FAILED (exit $rc), log in $log:"
      grep -m3 "^soak FAILED\|runtime error:\|ERROR: AddressSanitizer\|ERROR: LeakSanitizer" "$log" || tail -3 "$log"
    fi
  done
done
exit $failed
