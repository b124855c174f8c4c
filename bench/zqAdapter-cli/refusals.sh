#!/bin/bash
# Runs zq_bench on copies of the fab fixture that the reader or the scheduler
# would refuse, and with a parameters archive that the scheduler would refuse:
# each must end with exit code 1 and its message, which names its place, once
# on the error stream and once in the log. Prints "ok <case>" per case and "failed <case>: <why>" for
# each failure; ends with 1 when any case failed.
#   refusals.sh <zq_bench> <fab> <work directory>
set -u
bench=$1 fab=$2 work=$3
parameters=$(cd "$(dirname "$0")/../common" && pwd)/listLateAcceptance.parameters.xml
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "failed $1: $2"; failures=$((failures + 1)); }

# case name, sed script on lots.xml, message, further options
refused() {
  local name=$1 change=$2 message=$3
  shift 3
  rm -rf fab log.txt
  cp -r "$fab" fab
  sed -i "$change" fab/lots.xml
  printf '[Core]\nFilter="%%Severity%% >= warning"\n[Sinks.F]\nDestination=TextFile\nFileName="log.txt"\nFormat="%%Message%%"\nAutoFlush=true\n' > log.ini
  TZ=UTC "$bench" --in fab --seconds 1 "$@" < /dev/null > out.txt 2> err.txt
  local code=$?
  local failed=$failures
  [ "$code" -eq 1 ] || fail "$name" "exit code $code"
  [ "$(grep -cF -- "$message" err.txt)" -eq 1 ] || fail "$name" "error stream: $(cat err.txt)"
  [ "$(grep -cF -- "$message" log.txt)" -eq 1 ] || fail "$name" "log: $(grep -v '^ *[0-9]*# ' log.txt)"
  [ "$failures" -gt "$failed" ] || echo "ok $name"
}

refused infiniteStepStart '8s/StepStartDateTime="[^"]*"/StepStartDateTime="2038-01-19T03:14:07"/' \
  'Lot L6 must not be released at the infinitely late point in time 2038-01-19T03:14:07 ("fab/lots.xml" line 8, record 6 XmlInputLot: StepStartDateTime=2038-01-19T03:14:07 UTC)'
refused infiniteReportRunWithAnOffset '3s/ReportRunDateTime="[^"]*"/ReportRunDateTime="2038-01-19T04:14:07+01:00"/' \
  'Lot L1 must not be released at the infinitely late point in time 2038-01-19T03:14:07 ("fab/lots.xml" line 3, record 1 XmlInputLot: ReportRunDateTime=2038-01-19T03:14:07 UTC)'
refused runningLotThatCannotEnd '4s/ProcessStartDateTime="[^"]*"/ProcessStartDateTime="2038-01-19T03:00:07"/' \
  'Lot L2 cannot end before the infinitely late point in time 2038-01-19T03:14:07: released at 2038-01-19T03:00:07, its shortest route takes 18180 s ("fab/lots.xml" line 4, record 2 XmlInputLot: ProcessStartDateTime=2038-01-19T03:00:07 UTC)'
# The reader's own refusals are reported the same way, without a record of their own.
refused missingAttribute '3s/ LotID="L1"//' \
  'Missing attribute LotID, expected an identifier, not empty or blank ("fab/lots.xml" line 3, column 5, record 1 XmlInputLot)'
# A parameters archive whose values the scheduler refuses: refused naming it.
sed 's#<maxNmbThreads>1#<maxNmbThreads>0#' "$parameters" > zero.parameters.xml
refused parametersOutOfRange '' "Cannot load 'zero.parameters.xml': maxNmbThreads must be one or larger." \
  --parameters zero.parameters.xml
[ "$failures" -eq 0 ]
