#!/usr/bin/env bash
# Installs the build dependencies and builds everything. The batch runner that
# schedules the bundled example instances is not part of the build yet; until
# it is, this script builds the libraries and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j"$(nproc)"
echo
echo "Build complete. The batch runner 'dorvan' does not exist yet, so there is no example run to show."
