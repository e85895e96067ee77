#!/usr/bin/env bash
# Every example that the README and the manual page show, run against the built zorfe, so
# that none of them can go stale; and the worked example's bytes in the round file's
# format, as a run writes them.
#
# README.md: each "$ command" line of a ```console block runs, in order, in one folder
# that starts empty; the lines after it are its output (standard output and standard
# error as a terminal shows them), where a line "..." stands for the rest. A command
# ends with status 0 unless it ends in "# status N".
# zorfe.1: each command of an .EX block runs, in order, in one folder (~/league) that
# starts empty; a command that needs a person at the keys gets the keys from the table
# below. The quick-start commands build the project and run every test: .ci/run runs
# them as typed.
# Usage: doc_examples_test.sh README.md ZORFE_1 ROUND_FILE_FORMAT_MD ZORFE_BINARY
set -uo pipefail
readme=$1
page=$2
format_doc=$3
zorfe_dir=$(cd "$(dirname "$4")" && pwd)
command -v hexdump >/dev/null || { echo "hexdump is not installed (bsdextrautils)"; exit 1; }

# The keys that a person would type for the examples that wait for them.
declare -A keys_for=(
  ["cd ~/league && zorfe 3 12"]=$'y\n1300050202\n20\n1822'
)

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

# run FOLDER COMMAND EXPECTED_STATUS [EXPECTED_OUTPUT]: runs COMMAND there with the built
# zorfe first on PATH; "..." in EXPECTED_OUTPUT is the rest of the output.
run() {
  local folder=$1 command=$2 status=$3 want=${4-} got code input=/dev/null
  if [ -n "${keys_for[$command]+set}" ]; then
    input="$top/keys"
    printf '%s' "${keys_for[$command]}" >"$input"
  fi
  got=$(cd "$folder" && HOME="$top/home" PATH="$zorfe_dir:$PATH" LC_ALL=C.UTF-8 \
    bash -c "$command" <"$input" 2>&1)
  code=$?
  [ "$code" = "$status" ] || fail "'$command' ended with status $code, not $status:"$'\n'"$got"
  [ $# -ge 4 ] || return 0
  if [[ $want == *$'\n...' || $want == ... ]]; then
    want=${want%...}
    got=${got:0:${#want}}
  fi
  # A terminal shows the trailing empty lines of a screen as nothing.
  got=$(printf '%s' "$got" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
  want=$(printf '%s' "$want" | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}')
  [ "$got" = "$want" ] ||
    fail "'$command' wrote"$'\n'"$got"$'\n'"-- the README shows"$'\n'"$want"
}

status_of() {  # the "# status N" at the end of a command, else 0
  if [[ $1 =~ \#\ status\ ([0-9]+)$ ]]; then echo "${BASH_REMATCH[1]}"; else echo 0; fi
}

# ---- README.md
mkdir -p "$top/readme" "$top/home/league"
count=0
in_block="" command="" output=""
flush() {
  [ -n "$command" ] || return 0
  run "$top/readme" "$command" "$(status_of "$command")" "$output"
  count=$((count + 1))
  command="" output=""
}
previous="" marker=""
while IFS= read -r line; do
  if [ -z "$in_block" ]; then
    # Every block of commands is run: a console block here, a quick start by .ci/run.
    if [[ $line == '```console' ]]; then
      in_block=yes
    elif [[ $line == '```'* ]]; then
      [[ $marker == '<!-- quick start: '* ]] || fail "$readme: a code block that no test runs: $line"
      in_block=other
    elif [[ -z $previous && $line == '    '* ]]; then
      fail "$readme: an indented code block that no test runs: $line"
    fi
    [ -z "$line" ] || marker=$line
    previous=$line
    continue
  fi
  if [ "$in_block" = other ]; then
    [[ $line == '```' ]] && in_block=""
    previous=$line
    continue
  fi
  if [[ $line == '```' ]]; then
    flush
    in_block=""
  elif [[ $line == '$ '* ]]; then
    flush
    command=${line#\$ }
  elif [ -n "$command" ]; then
    output+=${output:+$'\n'}$line
  fi
done <"$readme"
[ "$count" -ge 10 ] || fail "found only $count examples in $readme"

# ---- zorfe.1: the text of each .EX block, its escapes undone, lines joined where the
# shell would go on reading.
rm -rf "$top/home" && mkdir -p "$top/home/league"
count=0
examples=$(sed -n '/^\.EX$/,/^\.EE$/p' "$page" | sed -e '/^\.E[XE]$/d' \
  -e 's/\\-/-/g' -e "s/\\\\(aq/'/g" -e 's/\\e/\\/g')
command=""
while IFS= read -r line; do
  command+=$line
  if [[ $line == *'\' ]]; then
    command=${command%\\}
    continue
  fi
  [[ $line == *'|' || $line == *'&&' ]] && continue
  run "$top/home/league" "$command" "$(status_of "$command")"
  count=$((count + 1))
  command=""
done <<<"$examples"
[ "$count" -ge 5 ] || fail "found only $count examples in $page"

# ---- docs/round-file-format.md: the worked example's bytes.
mkdir -p "$top/bytes"
for keys in $'y\n4\nALPHA\nBRAVO\nCHARLIE\nDELTA\n2\n2001070400\n15\n1623' \
    $'y\n1300050202\n20\n1822' $'y\n\e'; do
  (cd "$top/bytes" && printf '%s' "$keys" | "$zorfe_dir/zorfe" 3 12 >/dev/null 2>&1)
done
want=$(awk '/^<!-- example bytes:/ { marked = 1; next }
  marked && /^```$/ { if (inside) exit; inside = 1; next }
  inside { print }' "$format_doc")
got=$(hexdump -C "$top/bytes/ROUND012.T03")
[ -n "$want" ] && [ "$got" = "$want" ] ||
  fail "the worked example's bytes are"$'\n'"$got"$'\n'"-- $format_doc shows"$'\n'"$want"

exit $((failures > 0))
