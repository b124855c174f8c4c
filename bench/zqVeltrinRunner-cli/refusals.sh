#!/bin/bash
# Runs veltrin_bench and runner_bench on copies of the site fixture that the
# scheduler would refuse, and with a parameters archive that it would refuse:
# each must end with exit code 1 and its message, which names its place, once
# on the error stream and once in the log. Prints "ok <program> <case>" per
# case and "failed <program> <case>: <why>" for each failure; ends with 1 when
# any case failed.
#   refusals.sh <veltrin_bench> <runner_bench> <site> <work directory>
set -u
veltrinBench=$1 runnerBench=$2 site=$3 work=$4
parameters=$(cd "$(dirname "$0")/../common" && pwd)/listLateAcceptance.parameters.xml
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "failed $1: $2"; failures=$((failures + 1)); }

# case name, file of the site, sed script on it, message, further options
refused() {
  local name=$1 file=$2 change=$3 message=$4
  shift 4
  local bench
  for bench in "$veltrinBench" "$runnerBench"; do
    local label
    label="$(basename "$bench") $name"
    rm -rf site
    cp -r "$site" site
    mkdir -p site/output
    sed -i "$change" "site/$file"
    printf '[Core]\nFilter="%%Severity%% >= warning"\n[Sinks.F]\nDestination=TextFile\nFileName="log.txt"\nFormat="%%Message%%"\nAutoFlush=true\n' > site/log.ini
    (cd site && TZ=UTC "$bench" --in site.cfg --seconds 1 "$@" < /dev/null > out.txt 2> err.txt)
    local code=$?
    local failed=$failures
    [ "$code" -eq 1 ] || fail "$label" "exit code $code"
    [ "$(grep -cF -- "$message" site/err.txt)" -eq 1 ] || fail "$label" "error stream: $(cat site/err.txt)"
    [ "$(grep -cF -- "$message" site/log.txt)" -eq 1 ] || fail "$label" "log: $(grep -v '^ *[0-9]*# ' site/log.txt)"
    [ -z "$(ls site/output)" ] || fail "$label" "output written: $(ls site/output)"
    [ "$failures" -gt "$failed" ] || echo "ok $label"
  done
}

refused targetVolumeOf0 input/targets.csv '2s/;100;10;/;0;10;/;3s/;100;10;/;0;10;/' \
  'Production target TG1 must have a moves target above 0 (file "input/targets.csv", line 2, column "ProductionTargetID", value "TG1", column "MovesTarget", value "0")'
refused releaseAtTheInfinitePoint input/lots.csv '2s/;Wait;;/;Wait;2038-01-19T03:14:07;/' \
  'Lot L1 must not start at the infinitely late point in time 2038-01-19T03:14:07 (file "input/lots.csv", line 2, column "OperationStartDateTime", value "2038-01-19T03:14:07")'
refused workThatCannotEnd input/lots.csv '2s/;Wait;;/;Wait;2038-01-19T02:45:06;/' \
  'The lots cannot all be dated before the infinitely late point in time 2038-01-19T03:14:07: from 2038-01-19T02:45:06 on, their longest cycles with changeovers and transports take up to 7110 s (file "input/lots.csv", line 2, column "OperationStartDateTime", value "2038-01-19T02:45:06")'
sed 's#<maxNmbThreads>1#<maxNmbThreads>0#' "$parameters" > zero.parameters.xml
refused parametersOutOfRange site.cfg '' "Cannot load '$PWD/zero.parameters.xml': maxNmbThreads must be one or larger." \
  --parameters "$PWD/zero.parameters.xml"
[ "$failures" -eq 0 ]
