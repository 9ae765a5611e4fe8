#!/usr/bin/env bash
# Installs, builds and runs every test. Starts a private X server when there is no display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j 2 "$@"
fi
exec ctest --test-dir build --output-on-failure -j 2 "$@"
