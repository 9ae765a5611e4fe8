#!/usr/bin/env bash
# Builds the Debian package build/package/varnolet_<version>_<arch>.deb from the build tree,
# building what is not built yet. Install it with: apt install ./build/package/varnolet_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cd build
cpack --config CPackConfig.cmake > package/cpack.log 2>&1 || { cat package/cpack.log >&2; exit 1; }
ls "$PWD"/package/varnolet_*.deb
