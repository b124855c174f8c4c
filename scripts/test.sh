#!/usr/bin/env bash
# Installs the build dependencies, builds everything and runs all tests.
# Extra arguments go to cmake's configure step (e.g. -DSANITIZE=thread).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build_dir" -j"$(nproc)"
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)"
