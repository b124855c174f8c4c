#!/usr/bin/env bash
# Installs the build dependencies, builds the batch runner `dorvan` and runs it
# on the example instances in examples/instances with the search parameter set
# (greedy insertion, late-acceptance hill climbing and simulated annealing on
# one thread per core), a few seconds per instance, into a fresh directory.
# Prints the makespan found per instance beside the best known value, the gap,
# and where the results are.
#
# Environment: BUILD_DIR (default build), MAX_TIME in ms per instance (default
# 5000), PARAMETERS for another parameter set, e.g.
# PARAMETERS=examples/parameters/listScheduling.parameters.xml.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j"$(nproc)" --target dorvan

mkdir -p "$build_dir/example-runs"
run=$(mktemp -d "$build_dir/example-runs/run-$(date -u +%Y%m%dT%H%M%S)-XXXX")
echo
scripts/schedule-examples.sh "$build_dir/tools/dorvan/dorvan" "$run"
