#!/bin/bash
# Runs zq_bench with output files that are no regular files, each of which
# must be refused before anything is read, and with links to regular files,
# which must be written through. Prints "ok <case>" per case and "failed
# <case>: <why>" for each failure; ends with 1 when any case failed.
#   outputTargets.sh <zq_bench> <fab> <work directory>
set -u
bench=$1 fab=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "failed $1: $2"; failures=$((failures + 1)); }

# case name, option, entry, message after "Cannot save '<entry>': ", command that makes the entry
refused() {
  local name=$1 option=$2 entry=$3 reason=$4 make=$5
  rm -rf "$entry"
  eval "$make"
  local before
  before=$(stat -c %F "$entry")
  "$bench" --in "$fab" --seconds 1 "$option" "$entry" < /dev/null > out.txt 2> err.txt | cat
  local code=${PIPESTATUS[0]}
  [ "$code" -eq 1 ] || fail "$name" "exit code $code"
  grep -qxF "Cannot save '$entry': $reason" err.txt || fail "$name" "message: $(tail -n 1 err.txt)"
  [ ! -s out.txt ] || fail "$name" "it computed: $(head -n 1 out.txt)"
  [ "$(stat -c %F "$entry")" = "$before" ] || fail "$name" "the entry was replaced"
  [ "$failures" -gt 0 ] || echo "ok $name"
  rm -rf "$entry"
}

refused fifo --out response.xml "not a regular file but a FIFO" 'mkfifo response.xml'
refused linkToADevice --out response.xml "not a regular file but a device" 'ln -s /dev/null response.xml'
refused linkToADeviceAsRequest --request request.xml "not a regular file but a device" 'ln -s /dev/zero request.xml'
refused directory --out response.xml "Is a directory" 'mkdir response.xml'
# Standard output a pipe, as when the report is read by another program.
rm -f out.txt
ln -s /proc/self/fd/1 stdout.xml
"$bench" --in "$fab" --seconds 1 --out stdout.xml 2> err.txt < /dev/null | cat > out.txt
code=${PIPESTATUS[0]}
[ "$code" -eq 1 ] || fail linkToStandardOutput "exit code $code"
grep -qxF "Cannot save 'stdout.xml': not a regular file but a FIFO" err.txt ||
  fail linkToStandardOutput "message: $(tail -n 1 err.txt)"
[ -L stdout.xml ] || fail linkToStandardOutput "the link was replaced"
[ "$failures" -gt 0 ] || echo "ok linkToStandardOutput"

# Links to regular files, one of them not there yet: the links stay.
mkdir kept
echo old > kept/response.xml
ln -s kept/response.xml response.xml
ln -s kept/request.xml request.xml
"$bench" --in "$fab" --seconds 1 --out response.xml --request request.xml > out.txt 2> err.txt < /dev/null
code=$?
[ "$code" -eq 0 ] || fail linksWrittenThrough "exit code $code: $(tail -n 1 err.txt)"
[ -L response.xml ] && [ -L request.xml ] || fail linksWrittenThrough "a link was replaced"
grep -q '</ZQResponse>' kept/response.xml || fail linksWrittenThrough "no response in kept/response.xml"
grep -q '<boost_serialization' kept/request.xml || fail linksWrittenThrough "no request in kept/request.xml"
[ "$(ls kept | tr '\n' ' ')" = "request.xml response.xml " ] || fail linksWrittenThrough "kept holds $(ls kept)"
[ "$failures" -gt 0 ] || echo "ok linksWrittenThrough"
[ "$failures" -eq 0 ]
