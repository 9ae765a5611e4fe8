#!/usr/bin/env bash
# Installs, builds and runs every test. The end-to-end tests drive a whole screen, mouse and
# keyboard, so the tests always run on a private X server rather than on the user's desktop.
#   scripts/test.sh [--sanitize] [ctest arguments...]
# --sanitize builds into build-sanitize/ with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the tests there: any memory error, leak or undefined behaviour fails the test it happens in.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build
reports=""
if [ "${1:-}" = "--sanitize" ]; then
  shift
  build=build-sanitize
  # Every process of the run writes its reports here, also a program that a test starts and
  # whose error output the test keeps to itself: any report fails the run.
  reports="$PWD/$build/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  # Set before the build too: listing the tests runs the test programs.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:log_path=$reports/asan"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/leak-suppressions.txt:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:log_path=$reports/ubsan"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLET_SANITIZE=ON > /dev/null
  cmake --build "$build"
else
  scripts/build.sh
fi
status=0
xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir "$build" --output-on-failure -j 2 "$@" ||
  status=$?
if [ -n "$reports" ] && [ -n "$(ls -A "$reports")" ]; then
  echo "Sanitizer reports (in $reports):"
  cat "$reports"/*
  status=1
fi
exit "$status"
