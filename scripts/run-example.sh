#!/usr/bin/env bash
# Installs the build dependencies, builds everything and runs the batch runner
# `dorvan` on the example instances in examples/instances under the parameter
# set in examples/parameters, with a short time limit per instance, into a
# fresh output directory. Prints where the results are and the best makespan
# found for each instance.
#
# Environment: BUILD_DIR (default build), MAX_TIME in ms per instance (default 2000).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build_dir=${BUILD_DIR:-build}
max_time=${MAX_TIME:-2000}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build_dir" -j"$(nproc)" --target dorvan

mkdir -p "$build_dir/example-runs"
out=$(mktemp -d "$build_dir/example-runs/run-$(date -u +%Y%m%dT%H%M%S)-XXXX")
out=$(cd "$out" && pwd)
echo
echo "Running dorvan on examples/instances (${max_time} ms per instance)..."
"$build_dir/tools/dorvan/dorvan" --in examples/instances --out "$out" \
    --parameters examples/parameters --maxTime "$max_time"

echo
echo "Results (one time-stamped .response.xml per instance) are in:"
echo "  $out"
echo
echo "Best makespan found per instance:"
found=0
while IFS= read -r -d '' file; do
    # The first point in time of a response is the makespan of its schedule.
    makespan=$(grep -m1 -o '<pointInTime>[^<]*' "$file" | sed 's/<pointInTime>//')
    printf '  %-70s %s\n' "${file#"$out"/}" "$makespan"
    found=$((found + 1))
done < <(find "$out" -name '*.response.xml' -print0 | sort -z)
if [ "$found" -eq 0 ]; then
    echo "  (no results were written)"
    exit 1
fi
echo
echo "Best known makespans for comparison: ft06 55, ft10 930, ta01 1231, mk01 40 (see examples/instances/README.md)."
