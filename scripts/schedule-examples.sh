#!/usr/bin/env bash
# Runs the batch runner on the example instances and prints, per instance, the
# makespan found, the best known value and the gap, as read from the result files.
#
#   scripts/schedule-examples.sh <dorvan binary> <run directory>
#
# The run directory must not exist or be empty. It receives the parameter set
# used (the search set with one thread per core), dorvan's log and, in results/,
# one time-stamped .response.xml per instance.
# Environment: MAX_TIME in ms per instance (default 5000), PARAMETERS to use
# another parameter set (e.g. examples/parameters/listScheduling.parameters.xml).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -ne 2 ]; then
    echo "usage: $0 <dorvan binary> <run directory>" >&2
    exit 2
fi
dorvan=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
mkdir -p "$2"
run=$(cd "$2" && pwd)
if [ -n "$(ls -A "$run")" ]; then
    echo "$run is not empty" >&2
    exit 2
fi
max_time=${MAX_TIME:-5000}
case $max_time in
    '' | *[!0-9]*) echo "MAX_TIME must be a number of milliseconds, not '$max_time'" >&2; exit 2 ;;
esac
bounds=examples/instances/bounds.csv
nmb_instances=$(($(wc -l < "$bounds") - 1))
threads=$(nproc)

# The search set is stored for eight threads; the run uses one per core.
parameters_source=${PARAMETERS:-examples/parameters/localSearch.parameters.xml}
parameters="$run/$(basename "$parameters_source")"
sed "s|<maxNmbThreads>[0-9]*</maxNmbThreads>|<maxNmbThreads>$threads</maxNmbThreads>|" \
    "$parameters_source" > "$parameters"
set_name=$(basename "$parameters" .parameters.xml)

# dorvan's log goes through the filter below: the start of each request drives
# the progress line, warnings and errors are shown as they come, the rest is kept
# in dorvan.log.
cat > "$run/log.ini" <<INI
[Core]
DisableLogging=false
Filter="%Severity% >= info"
[Sinks.Console]
Destination=Console
Format="%Severity%|%Message%"
AutoFlush=true
INI
mkdir "$run/results"

echo "Scheduling $nmb_instances example instances with $set_name on $threads threads," \
     "$((max_time / 1000)).$((max_time % 1000 / 100)) s each..."

now_ms() { local t=${EPOCHREALTIME/[.,]/}; echo $((t / 1000)); }
interactive=0
[ -t 1 ] && interactive=1

# Reads dorvan's log from standard input into dorvan.log. Shows warnings and
# errors, and which instance is being scheduled with the time left:
# a line per instance, refreshed every second on a terminal.
follow_progress() {
    local current=0 since=0 name="" shown=0 line spent left
    show_progress() {
        spent=$(($(now_ms) - since))
        [ "$spent" -gt "$max_time" ] && spent=$max_time
        left=$(((nmb_instances - current + 1) * max_time - spent))
        printf '  [%d/%d] %-16s about %3d s left' "$current" "$nmb_instances" "$name" $(((left + 999) / 1000))
    }
    while true; do
        if IFS= read -r -t 1 line; then
            echo "$line" >> "$run/dorvan.log"
            case $line in
                info\|Evaluate\ *)
                    current=$((current + 1)); since=$(now_ms); name=${line##*/}
                    if [ $interactive -eq 0 ]; then show_progress; echo; fi ;;
                warning\|* | error\|* | fatal\|*) shown=1 ;;
                *\|*) shown=0 ;;
            esac
            if [ $shown -eq 1 ]; then
                [ $interactive -eq 1 ] && printf '\r%-70s\r' ''
                echo "  ${line/|/: }"
            fi
        elif [ $? -le 128 ]; then
            break
        fi
        if [ $interactive -eq 1 ] && [ $current -gt 0 ]; then
            printf '\r'; show_progress
        fi
    done
    [ $interactive -eq 1 ] && printf '\r%-70s\r' ''
    return 0
}

# The log's console sink writes to standard error: that goes through the filter,
# standard output stays as it is.
set +e
{ (cd "$run" && "$dorvan" --in "$OLDPWD/examples/instances" --out "$run/results" \
    --parameters "$parameters" --maxTime "$max_time") 2>&1 1>&3 3>&- | follow_progress; } 3>&1
status=${PIPESTATUS[0]}
set -e

# The makespan of a response is the point in time under <indicators><makespan>.
makespan_of() {
    sed -n '/<indicators/,/<\/makespan>/s|.*<pointInTime>\([0-9]*\)</pointInTime>.*|\1|p' "$1" | head -n1
}

echo
printf '%-10s %10s %12s %8s\n' instance makespan "best known" gap
missing=0
while IFS=, read -r instance result best; do
    [ "$instance" = instance ] && continue
    file=$(find "$run/results/$set_name" -path "$run/results/$set_name/${result}_*.response.xml" 2>/dev/null |
           sort | tail -n1)
    found=""
    [ -n "$file" ] && found=$(makespan_of "$file")
    if [ -z "$found" ]; then
        printf '%-10s %10s %12s %8s\n' "$instance" "-" "$best" "-"
        missing=$((missing + 1))
        continue
    fi
    gap=$(awk -v f="$found" -v b="$best" 'BEGIN { printf "%.1f %%", (f - b) * 100 / b }')
    printf '%-10s %10s %12s %8s\n' "$instance" "$found" "$best" "$gap"
done < "$bounds"
echo
echo "Full results (one time-stamped .response.xml per instance) are in:"
echo "  $run/results/$set_name"

if [ "$status" -ne 0 ]; then
    echo "dorvan ended with exit code $status" >&2
    exit "$status"
fi
if [ "$missing" -ne 0 ]; then
    echo "$missing instance(s) without a result" >&2
    exit 1
fi
