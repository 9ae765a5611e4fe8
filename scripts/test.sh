#!/usr/bin/env bash
# Installs, builds and runs every test. The end-to-end tests drive a whole screen, mouse and
# keyboard, so the tests always run on a private X server rather than on the user's desktop.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec xvfb-run -a -s "-screen 0 1920x1080x24" ctest --test-dir build --output-on-failure -j 2 "$@"
