#!/usr/bin/env bash
# End-to-end test of the example run: scripts/schedule-examples.sh with the
# built dorvan on a short time limit. Every example instance gets a result,
# ft06 reaches its optimum 55 (unless CHECK_OPTIMUM=0, for instrumented
# builds), and each printed makespan and gap agree with the result files.
#
#   exampleRunTest.sh <dorvan binary> <source directory>
set -euo pipefail
dorvan=$1
source_dir=$2
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

output=$(MAX_TIME=${MAX_TIME:-2500} "$source_dir/scripts/schedule-examples.sh" "$dorvan" "$run/run") ||
    fail "the example run ended with exit code $?: $output"
echo "$output"

grep -q '^\s*\[4/4\] ' <<< "$output" || fail "no progress line for the fourth instance"
grep -q "$run/run/results/localSearch" <<< "$output" || fail "the result directory is not named"

while IFS=, read -r instance result best; do
    [ "$instance" = instance ] && continue
    row=$(grep -E "^$instance +" <<< "$output") || fail "no row for $instance"
    read -r _ found printed_best gap percent <<< "$row"
    [ "$printed_best" = "$best" ] || fail "$instance: best known $printed_best, expected $best"
    [ "$percent" = "%" ] || fail "$instance: no gap in '$row'"
    # The makespan again, read from the response file independently of the script.
    file=$(ls "$run/run/results/localSearch/${result}"_*.response.xml) || fail "$instance: no result file"
    makespan=$(grep -A2 -m1 '<makespan' "$file" | grep -o '[0-9]\+' | tail -n1)
    [ "$found" = "$makespan" ] || fail "$instance: printed $found, the result file holds $makespan"
    expected_gap=$(awk -v f="$makespan" -v b="$best" 'BEGIN { printf "%.1f", (f - b) * 100 / b }')
    [ "$gap" = "$expected_gap" ] || fail "$instance: printed gap $gap, computed $expected_gap"
    if [ "$instance" = ft06 ] && [ "${CHECK_OPTIMUM:-1}" = 1 ]; then
        [ "$found" = 55 ] || fail "ft06 reached $found, not its optimum 55"
    fi
done < "$source_dir/examples/instances/bounds.csv"
echo "example run checked"
