#!/usr/bin/env bash
# Runs the fuzz targets of a FUZZ=ON build directory, each for the given
# number of seconds, at most two at a time, and prints executions and coverage
# per target.
#   fuzz/run.sh <build directory> [seconds per target (300)] [targets...]
set -euo pipefail
build=${1:?usage: fuzz/run.sh <build directory> [seconds] [targets...]}
seconds=${2:-300}
shift $(( $# >= 2 ? 2 : 1 ))
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$build" && pwd)
jobs=${FUZZ_JOBS:-2}

list=$(cat "$build/fuzz/targets.txt")
if [ $# -gt 0 ]; then
  list=$(printf '%s\n' "$list" | grep -E "^($(IFS='|'; echo "$*"))=")
fi

run_one() {
  local line=$1 target=${1%%=*} seeds=${1#*=}
  local corpus="$build/fuzz/corpus/$target" log="$build/fuzz/logs/$target.log"
  mkdir -p "$corpus" "$build/fuzz/logs" "$build/fuzz/artifacts/$target"
  local dirs=()
  IFS=',' read -ra parts <<< "$seeds"
  for part in "${parts[@]}"; do dirs+=("$root/$part"); done
  # Memory beyond 2 GB, or 10 s per input, counts as a fault.
  "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz/artifacts/$target/" \
    "$corpus" "${dirs[@]}" > "$log" 2>&1 && status=ok || status="FAILED ($?)"
  local execs cov ft
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || true)
  printf '%-34s %-10s executions %-10s coverage %-6s features %s\n' "$target" "$status" "${execs:-?}" "${cov:-?}" "${ft:-?}"
}
export -f run_one
export build root seconds
printf '%s\n' "$list" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
