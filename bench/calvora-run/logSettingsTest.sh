#!/usr/bin/env bash
# workbench_run_bench with log files it cannot write: a FIFO and a directory
# are left out with a report, a directory under the next name of a counter is
# passed, and a rotated file whose new name is a directory stays under its
# name, reported once. The run ends as it should, and the other sink gets the
# records.
#
#   logSettingsTest.sh <workbench_run_bench binary> <instance> [<seconds of the run>]
set -euo pipefail
bench=$1
instance=$2
seconds=${3:-1}
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

cd "$run"
mkfifo fifo.log
mkdir directory.log run_1.log done_0.log
cat > log.ini <<'INI'
[Core]
Filter="%Severity% >= info"
[Sinks.Fifo]
Destination=TextFile
FileName="fifo.log"
[Sinks.Directory]
Destination=TextFile
FileName="directory.log"
[Sinks.Kept]
Destination=TextFile
FileName="kept.log"
AutoFlush=true
[Sinks.Rotated]
Destination=TextFile
FileName="run_%N.log"
RotationSize=1
[Sinks.Renamed]
Destination=TextFile
FileName="active.log"
TargetFileName="done_%N.log"
RotationSize=1
INI

status=0
timeout -s KILL 60 "$bench" --instance "$instance" --seconds "$seconds" > out 2> err || status=$?
cat out err
[ "$status" -eq 0 ] || fail "exit code $status"
grep -qxF "Error reading log.ini: sink [Sinks.Fifo] left out: Cannot save 'fifo.log': not a regular file but a FIFO" err ||
    fail "the FIFO is not reported"
grep -qxF "Error reading log.ini: sink [Sinks.Directory] left out: Cannot save 'directory.log': Is a directory" err ||
    fail "the directory is not reported"
grep -qxF "Cannot write a log record: Cannot save '$(pwd -P)/done_0.log': Is a directory (records that cannot be written are dropped)" err ||
    fail "the rotated file that cannot be renamed is not reported"
[ -d run_1.log ] && [ -f run_2.log ] || fail "the counter does not pass the directory"
[ -s kept.log ] || fail "nothing in kept.log"
echo "passed"
