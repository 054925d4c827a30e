#!/usr/bin/env bash
# Fails, naming the files, when a C++ source drifts from the root .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.h' '*.cpp' ':!:tests/fixtures/**')
drifted=()
for f in "${files[@]}"; do
  clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || drifted+=("$f")
done
if [[ ${#drifted[@]} -gt 0 ]]; then
  echo "format-check: ${#drifted[@]} file(s) differ from .clang-format (run clang-format -i on them):" >&2
  printf '  %s\n' "${drifted[@]}" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files formatted"
