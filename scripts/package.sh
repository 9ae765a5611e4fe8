#!/usr/bin/env bash
# Builds the Debian package build-package/package/varnolet_<version>_<arch>.deb in a build tree of
# its own that holds only what the package needs (no tests, no benchmarks).
# Install it with: sudo apt install ./build-package/package/varnolet_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build-package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOLET_TESTS=OFF > /dev/null
cmake --build "$build"
log="$PWD/$build/cpack.log"
(cd "$build" && cpack --config CPackConfig.cmake) > "$log" 2>&1 || { cat "$log" >&2; exit 1; }
ls "$PWD/$build"/package/varnolet_*.deb
