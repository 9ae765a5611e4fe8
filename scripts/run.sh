#!/usr/bin/env bash
# Installs, builds and starts Varnolet from its runnable folder. Arguments (editor, tuner) pass through.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build/run
exec ./varnolet "$@"
