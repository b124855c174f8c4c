#!/bin/bash
# Runs zq_bench with the file-call shim preloaded (libs/testSupport) and
# checks its saves: the response file is synced before it is renamed into
# place and its directory after; one SIGINT while the file is written lets the
# write finish (exit code 130), a second one ends the program at once, leaving
# the old file and no temporary file. Prints "ok <case>" or "failed <case>:
# <why>"; ends with 1 when any case failed.
#   signalsDuringWrite.sh <zq_bench> <shim> <fab> <work directory>
set -u
bench=$1 shim=$2 fab=$3 work=$4
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd -P)
failures=0
fail() { echo "failed $1: $2"; failures=$((failures + 1)); }
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# The order of the calls of one save.
LD_PRELOAD=$shim FILE_CALL_LOG=$work/calls "$bench" --in "$fab" --seconds 1 --out "$work/synced.xml" \
  > /dev/null 2>&1 < /dev/null
temporary=$(sed -n 's/^fsync \(.*synced\.xml\..*\.tmp\)$/\1/p' "$work/calls")
expected="fsync $temporary
rename $temporary $work/synced.xml
fsync $work"
if [ -n "$temporary" ] && [ "$(grep -F synced.xml -A1 "$work/calls" | grep -v '^--')" = "$expected" ]; then
  echo "ok syncedBeforeTheRename"
else
  fail syncedBeforeTheRename "calls: $(tr '\n' '|' < "$work/calls")"
fi

pending() {  # whether the process has the signal pending
  local mask
  mask=$(awk '/^ShdPnd:/ { print $2 }' "/proc/$1/status" 2> /dev/null)
  [ -n "$mask" ] && (( (16#$mask >> ($2 - 1)) & 1 ))
}

for signals in 1 2; do
  name="signals$signals"
  hold="$work/hold$signals"
  mkdir "$hold"
  echo old > "$work/out$signals.xml"
  LD_PRELOAD=$shim FILE_CALL_HOLD="fsync:out$signals.xml." FILE_CALL_HOLD_DIR=$hold \
    "$bench" --in "$fab" --seconds 1 --out "$work/out$signals.xml" > "$work/report$signals" 2>&1 < /dev/null &
  pid=$!
  for ((i = 0; i < 600; ++i)); do [ -e "$hold/held" ] && break; sleep 0.1; done
  [ -e "$hold/held" ] || fail "$name" "the write was not reached"
  for ((k = 0; k < signals; ++k)); do
    kill -INT "$pid"
    for ((i = 0; i < 2000; ++i)); do pending "$pid" 2 || break; sleep 0.01; done
  done
  touch "$hold/release"
  wait "$pid"
  code=$?
  [ "$code" -eq 130 ] || fail "$name" "exit code $code"
  if [ "$signals" -eq 1 ]; then
    grep -q '</ZQResponse>' "$work/out1.xml" || fail "$name" "the response was not written"
    grep -q '^fileBytes=' "$work/report1" || fail "$name" "no report of the write"
  else
    [ "$(cat "$work/out2.xml")" = old ] || fail "$name" "the old file was replaced"
    ! grep -q '^fileBytes=' "$work/report2" || fail "$name" "the write was completed"
  fi
  leftover=$(ls -A "$work" | grep '\.tmp$')
  [ -z "$leftover" ] || fail "$name" "left $leftover"
  [ "$failures" -gt 0 ] || echo "ok $name"
done
[ "$failures" -eq 0 ]
