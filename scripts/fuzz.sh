#!/usr/bin/env bash
# Builds the fuzzers with clang into build-fuzz/ and runs each for SECONDS (default 60). Each
# starts from the seeds in fuzz/seeds, the files in data/ and the painted pictures, and keeps what
# it learns in build-fuzz/corpus/<fuzzer> for the next run. A finding ends the script with an
# error; the input that causes it is saved as build-fuzz/findings/<fuzzer>-*.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
seconds="${1:-60}"
build=build-fuzz
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVARNOLET_FUZZ=ON "${launcher[@]}" > /dev/null
cmake --build "$build" --target varnolet_fuzzers

corpus="$build/corpus"
mkdir -p "$corpus" "$build/findings"
"$build/fuzz/make_seeds" "$corpus"
for seeds in fuzz/seeds/*/; do
  mkdir -p "$corpus/$(basename "$seeds")"
  cp "$seeds"* "$corpus/$(basename "$seeds")/"
done
cp data/demo/demo.txt "$corpus/translation_source_fuzzer/"
cp data/lang/*.txt "$corpus/key_value_file_fuzzer/"

export ASAN_OPTIONS=detect_leaks=1
failed=0
for fuzzer in "$build"/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer")
  mkdir -p "$corpus/$name"
  echo "== $name: $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/findings/$name-" "$corpus/$name" > "$build/$name.log" 2>&1; then
    failed=1
    tail -40 "$build/$name.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$build/$name.log" || true
done
exit "$failed"
