#!/bin/sh
# Generates a fab of the given number of lots (20 steps, seed 1), writes its
# response file with zq_bench in UTC and compares it with the recorded one: an
# xz-compressed file (compared line by line) or a SHA-256 sum. The computation
# time and the elapsed seconds are blanked in both, as they vary.
#   goldenResponse.sh <zq_bench> <work directory> <lots> <golden .xz or .sha256>
set -eu
bench=$1 work=$2 lots=$3 golden=$4
rm -rf "$work"
mkdir -p "$work"
"$bench" --generate "$work/fab" --lots "$lots" --steps 20 > /dev/null
TZ=UTC "$bench" --in "$work/fab" --seconds 60 --out "$work/written.ZQResponse.xml" > /dev/null
sed -e 's#<ComputationDateTime>.*</ComputationDateTime>#<ComputationDateTime/>#' \
    -e 's#<elapsedSeconds>.*</elapsedSeconds>#<elapsedSeconds/>#' \
    "$work/written.ZQResponse.xml" > "$work/blanked.ZQResponse.xml"
case "$golden" in
  *.xz) xz -dc "$golden" | diff - "$work/blanked.ZQResponse.xml" | head -20
        xz -dc "$golden" | cmp -s - "$work/blanked.ZQResponse.xml" ;;
  *.sha256) test "$(sha256sum < "$work/blanked.ZQResponse.xml" | cut -d' ' -f1)" = "$(cut -d' ' -f1 "$golden")" ;;
esac
rm -rf "$work"
