#!/bin/sh
# Copies the fab fixture to a work directory, changes it and runs zq_bench on
# it with the remaining arguments, in UTC; prints zq_bench's output and error
# stream and its exit code as "exit=<code>".
#   changedFab.sh <zq_bench> <fab> <work directory> <change> [zq_bench options]
# change: "nested" puts 50,000 nested elements into the first lot record,
# "repeated" repeats the first lot record, "none" changes nothing.
set -u
bench=$1 fab=$2 work=$3 change=$4
shift 4
rm -rf "$work"
mkdir -p "$work"
cp -r "$fab" "$work/fab"
lots="$work/fab/lots.xml"
case "$change" in
  nested) awk 'NR == 3 { sub(/\/>$/, ">"); printf "%s", $0
                         for (i = 0; i < 50000; ++i) printf "<a>"
                         for (i = 0; i < 50000; ++i) printf "</a>"
                         print "</XmlInputLot>"; next } { print }' "$lots" > "$lots.new" && mv "$lots.new" "$lots" ;;
  repeated) sed -i '3p' "$lots" ;;
esac
TZ=UTC "$bench" --in "$work/fab" "$@" 2>&1
echo "exit=$?"
