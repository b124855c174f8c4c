#!/bin/bash
# Generates a fab, gives some of its ids texts that XML cannot hold (raw
# control bytes, bytes that are not UTF-8, references to control characters,
# U+FFFE and U+FFFF) and runs zq_bench with --out and --request: both files
# must be well-formed XML that holds U+FFFD in place of those texts; the first
# three values of a file made storable are each told with file, line and
# column, the others counted in one line. A reference to no character at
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

# The warnings of a file: the first three values made storable are told, each
# with file, line and column of its first replaced character, in the order of
# the file; the others are counted in one line that names the last line.
# Each spoiled value: as it stands in the files, the bytes before its first
# replaced character, and as the warning shows it.
values=$'"L&#1;1"\t1\tL'"${r}"$'1\n"L\x1B2"\t1\tL'"${r}"$'2\n"L&#xFFFE;3"\t1\tL'"${r}"$'3\n'
values+=$'"L\xFF4"\t1\tL'"${r}"$'4\n"L\xEF\xBF\xBF5"\t1\tL'"${r}"$'5\n"S&#x1F;2"\t1\tS'"${r}"$'2\n'
values+=$'"SW1&#65535;A\x01"\t3\tSW1'"${r}A${r}"$'\n'
printf '%s' "$values" > values.txt
# "<line> <column> <attribute>="<shown>"" of every spoiled value of the file, in order.
places() {
  awk -F '\t' 'NR == FNR { raw[NR] = $1; skip[NR] = $2; shown[NR] = $3; n = NR; next }
    { line = $0; count = 0
      for (i = 1; i <= n; ++i) {
        rest = line; offset = 0
        while ((at = index(rest, raw[i])) > 0) {
          column = offset + at
          match(substr(line, 1, column - 1), /[A-Za-z]+=$/)
          name = substr(line, RSTART, RLENGTH - 1)
          found[++count] = sprintf("%09d %d %s=\"%s\"", column, column + 1 + skip[i], name, shown[i])
          offset += at + length(raw[i]) - 1; rest = substr(line, offset + 1)
        }
      }
      # In the order of the line.
      for (i = 1; i <= count; ++i) for (j = i + 1; j <= count; ++j) if (found[j] < found[i]) {
        t = found[i]; found[i] = found[j]; found[j] = t }
      for (i = 1; i <= count; ++i) print FNR, substr(found[i], 11)
    }' values.txt "fab/$1"
}
warnings() {
  local file=$1
  places "$file" > places.txt
  local total last told
  total=$(wc -l < places.txt)
  last=$(tail -n 1 places.txt | cut -d' ' -f1)
  [ "$total" -gt 0 ] || return 0
  while read -r line column shown; do
    local expected="replaced by U+FFFD (\"fab/$file\" line $line, column $column, record "
    grep -F "$expected" out.txt | grep -qF ": $shown)" || fail "$file" "no warning ...$expected...: $shown)"
  done < <(head -n 3 places.txt)
  told=$(grep -cF "replaced by U+FFFD (\"fab/$file\" line" out.txt)
  [ "$told" -eq $((total < 3 ? total : 3)) ] || fail "$file" "$told values told of $total"
  local count="\"fab/$file\": $((total - 3)) more places alike (values made storable), up to line $last"
  if [ "$total" -gt 3 ]; then
    grep -qF "$count" out.txt || fail "$file" "no count: $count; found: $(grep -F "\"fab/$file\": " out.txt)"
  elif grep -qF "\"fab/$file\": " out.txt; then
    fail "$file" "a count for $total values: $(grep -F "\"fab/$file\": " out.txt)"
  fi
}
for file in fab/*.xml; do
  warnings "${file#fab/}"
done
# The lots file holds more than are told: the count is checked too.
[ "$(places lots.xml | wc -l)" -gt 3 ] || fail lots.xml "no more spoiled values than are told"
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
