#!/bin/bash
# Generates a fab, gives some of its ids texts that XML cannot hold (raw
# control bytes, bytes that are not UTF-8, references to control characters,
# U+FFFE and U+FFFF) and runs zq_bench with --out and --request: both files
# must be well-formed XML that holds U+FFFD in place of those texts, and the
# warnings must name file, line and column. A reference to no character at
# all is refused with its place. Prints "ok <case>" per case and "failed
# <case>: <why>" for each failure; ends with 1 when any case failed, and with
# 77 (skipped) when xmllint (Debian package libxml2-utils) is missing, after
# the other checks.
#   storableTexts.sh <zq_bench> <work directory>
set -u
bench=$1 work=$2
export LC_ALL=C TZ=UTC
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
failures=0
fail() { echo "failed $1: $2"; failures=$((failures + 1)); }
lint=$(command -v xmllint)

"$bench" --generate fab --lots 20 --steps 3 > /dev/null || exit 1
# Each id changed in every file that names it, so that the fab stays whole.
sed -i -e 's/"L1"/"L\&#1;1"/g' -e 's/"L2"/"L\x1B2"/g' -e 's/"L3"/"L\&#xFFFE;3"/g' -e 's/"L4"/"L\xFF4"/g' \
       -e 's/"L5"/"L\xEF\xBF\xBF5"/g' -e 's/"S2"/"S\&#x1F;2"/g' -e 's/"SW1A"/"SW1\&#65535;A\x01"/g' fab/*.xml
cp -r fab refused
sed -i 's/"L6"/"L\&#xD800;6"/' refused/lots.xml

# Lots on hold too: every lot of the fab is written.
"$bench" --in fab --import-hold --seconds 1 --out response.ZQResponse.xml --request built.request.xml > out.txt 2>&1
code=$?
[ "$code" -eq 0 ] || fail run "exit code $code: $(tail -n 1 out.txt)"

# Both files are XML, and hold the texts with U+FFFD.
r=$'\xEF\xBF\xBD'
for file in response.ZQResponse.xml built.request.xml; do
  [ -z "$lint" ] || "$lint" --noout "$file" 2> lint.txt || fail "$file" "not well-formed: $(head -n 1 lint.txt)"
  for text in "L${r}1" "L${r}2" "L${r}3" "L${r}4" "L${r}5" "SW1${r}A${r}"; do
    grep -qF "$text" "$file" || fail "$file" "no $text"
  done
done
grep -qF "RouteStepID=\"S${r}2\"" response.ZQResponse.xml || fail response "no route step S${r}2"
[ "$failures" -gt 0 ] || echo "ok wellFormed"

# The warning of a text: file, line and column of its first replaced
# character (the text before it, the rest, the value as the warning shows it).
warned() {
  local file=$1 before=$2 rest=$3 shown=$4
  local place
  place=$(awk -v raw="$before$rest" -v skip="${#before}" \
              'index($0, raw) { print NR, index($0, raw) + skip; exit }' "fab/$file")
  [ -n "$place" ] || { fail "$shown" "not in $file"; return; }
  local expected="replaced by U+FFFD (\"fab/$file\" line ${place% *}, column ${place#* }, record "
  grep -F "$expected" out.txt | grep -qF ": $shown)" || fail "$shown" "no warning ...$expected...: $shown)"
}
warned lots.xml L '&#1;1' "LotID=\"L${r}1\""
warned lots.xml L $'\x1B2' "LotID=\"L${r}2\""
warned lots.xml L '&#xFFFE;3' "LotID=\"L${r}3\""
warned lots.xml L $'\xFF4' "LotID=\"L${r}4\""
warned lots.xml L $'\xEF\xBF\xBF5' "LotID=\"L${r}5\""
warned processabilities.xml L '&#1;1' "LotID=\"L${r}1\""
warned routes.xml 'NextRouteStepID="S' '&#x1F;2' "NextRouteStepID=\"S${r}2\""
warned tools.xml SW1 $'&#65535;A\x01' "ToolID=\"SW1${r}A${r}\""
[ "$failures" -gt 0 ] || echo "ok warnings"

# A reference to no character is refused, naming file, line and column.
"$bench" --in refused --seconds 1 --out refused.ZQResponse.xml > refused.txt 2>&1
code=$?
line=$(grep -n 'L&#xD800;6' refused/lots.xml | cut -d: -f1)
column=$(awk '/L&#xD800;6/ { print index($0, "&#xD800;"); exit }' refused/lots.xml)
[ "$code" -eq 1 ] || fail refused "exit code $code"
grep -qF "refused/lots.xml($line): column $column: invalid character reference" refused.txt ||
  fail refused "message: $(tail -n 1 refused.txt)"
[ ! -e refused.ZQResponse.xml ] || fail refused "a response was written"
[ "$failures" -gt 0 ] || echo "ok refused"

[ "$failures" -eq 0 ] || exit 1
[ -n "$lint" ] || { echo "skipped: no xmllint to parse the written files"; exit 77; }
