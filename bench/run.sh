#!/usr/bin/env bash
# Builds every benchmark program in bench/ and runs it, printing its ratio lines (the full output
# of a program is shown only when it fails). Usage: bench/run.sh [build folder, default build]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" --target varnolet_benchmarks > /dev/null
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
status=0
for program in "$build"/bench/*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  if "$program" > "$log" 2>&1; then
    grep -iwE "ratio|goal" "$log" || echo "(no ratio printed)"
  else
    cat "$log"
    status=1
  fi
done
exit "$status"
