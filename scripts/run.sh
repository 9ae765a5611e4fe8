#!/usr/bin/env bash
# Installs, builds and starts Varnolet from its runnable folder. Arguments (editor, tuner) pass
# through; "demo" starts the demo game full screen on monitor 1 with Varnolet on the demo
# translation in front of it, and stops the game when Varnolet ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build/run
if [[ "${1:-}" != demo ]]; then
  exec ./varnolet "$@"
fi

# The demo plays chapter 1; choose the configuration made for this monitor when there is one.
size=$(./varnolet-demo-game --monitor 1 --print-size)
if ! ./varnolet-tr use demo --config "$size" --chapter 1 2>/dev/null; then
  known=$(./varnolet-tr export tr/demo.tr | sed -n 's/^\[config \(.*\)\]$/\1/p' | paste -sd ' ')
  echo "The demo translation has no configuration for a ${size} monitor;" \
    "it has configurations for ${known}." >&2
  ./varnolet-tr use demo --chapter 1
fi
./varnolet-demo-game --monitor 1 --chapter 1 &
game=$!
trap 'kill "$game" 2>/dev/null || true' EXIT
# Varnolet's windows open after the game's, so they come up in front of it.
sleep 1
./varnolet
