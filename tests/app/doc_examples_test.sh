#!/usr/bin/env bash
# Every example that the README, the manual page and the documents for tool authors show,
# run against the built zorfe, so that none of them can go stale; and the worked example's
# bytes in the round file's format, as a run writes them.
#
# README.md: typed into one shell, as a newcomer types them: the quick start's first
# command (its build stood in for by the built zorfe, its run given the keys of a level),
# then each "$ command" line of a ```console block, in order. zorfe is on no PATH before
# the quick start. The lines after a command are its output (standard output and
# standard error as a terminal shows them), where a line "..." stands for the rest. A
# command ends with status 0 unless it ends in "# status N". The quick-start commands
# build the project and run every test: .ci/run runs them as typed.
# zorfe.1: each command of an .EX block runs, in order, in one folder (~/league) that
# starts empty; a command that needs a person at the keys gets the keys from the table
# below.
# docs/json-layouts.md: each console command, as in the README, in a folder that holds
# the worked example's round file; and every key that its examples hold is one that its
# tables name, and the other way round.
# Usage: doc_examples_test.sh README.md ZORFE_1 ROUND_FILE_FORMAT_MD JSON_LAYOUTS_MD ZORFE_BINARY
set -uo pipefail
readme=$1
page=$2
format_doc=$3
json_doc=$4
zorfe_dir=$(cd "$(dirname "$5")" && pwd)
command -v hexdump >/dev/null || { echo "hexdump is not installed (bsdextrautils)"; exit 1; }

# The keys that a person would type for the examples that wait for them.
declare -A keys_for=(
  ["cd ~/league && zorfe 3 12"]=$'y\n1300050202\n20\n1822'
)
quick_start_keys=$'y\n4\nALPHA\nBRAVO\nCHARLIE\nDELTA\n2\n2001070400\n15\n1623'

top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

status_of() {  # the "# status N" at the end of a command, else 0
  if [[ $1 =~ \#\ status\ ([0-9]+)$ ]]; then echo "${BASH_REMATCH[1]}"; else echo 0; fi
}

# compare COMMAND STATUS GOT [EXPECTED_OUTPUT]: what COMMAND ended with and wrote, against
# "# status N" and what the document shows; "..." in EXPECTED_OUTPUT is the rest.
compare() {
  local command=$1 code=$2 got=$3 want=${4-} status
  status=$(status_of "$command")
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
    fail "'$command' wrote"$'\n'"$got"$'\n'"-- the document shows"$'\n'"$want"
}

# run FOLDER COMMAND [EXPECTED_OUTPUT]: runs COMMAND there, a shell of its own, with the
# built zorfe first on PATH.
run() {
  local folder=$1 command=$2 got code input=/dev/null
  if [ -n "${keys_for[$command]+set}" ]; then
    input="$top/keys"
    printf '%s' "${keys_for[$command]}" >"$input"
  fi
  got=$(cd "$folder" && HOME="$top/home" PATH="$zorfe_dir:$PATH" LC_ALL=C.UTF-8 \
    bash -c "$command" <"$input" 2>&1)
  code=$?
  compare "$command" "$code" "$got" "${@:3}"
}

# console_blocks FILE: each "$ command" of FILE's ```console blocks and the lines shown
# after it, as records "command<US>output<RS>"; checks that FILE has no other block of
# commands than those, and a quick start that .ci/run runs.
console_blocks() {
  local in_block="" command="" output="" previous="" marker="" line
  emit() {
    [ -n "$command" ] && printf '%s\037%s\036' "$command" "$output"
    command="" output=""
  }
  while IFS= read -r line; do
    if [ -z "$in_block" ]; then
      if [[ $line == '```console' ]]; then
        in_block=yes
      elif [[ $line == '```'* ]]; then
        [[ $marker == '<!-- quick start: '* || $marker == '<!-- example bytes:'* ]] ||
          echo "$1: a code block that no test runs: $line" >&2
        in_block=other
      elif [[ -z $previous && $line == '    '* ]]; then
        echo "$1: an indented code block that no test runs: $line" >&2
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
      emit
      in_block=""
    elif [[ $line == '$ '* ]]; then
      emit
      command=${line#\$ }
    elif [ -n "$command" ]; then
      output+=${output:+$'\n'}$line
    fi
  done <"$1"
  emit
}

# ---- README.md, typed into one shell after the quick start.
mkdir -p "$top/home" "$top/tmp" "$top/clone/scripts" "$top/clone/build/src/app"
printf '#!/bin/sh\nexit 0\n' >"$top/clone/scripts/install-deps.sh"
chmod +x "$top/clone/scripts/install-deps.sh"
ln -s "$zorfe_dir/zorfe" "$top/clone/build/src/app/zorfe"
printf '%s' "$quick_start_keys" >"$top/quick-start-keys"
quick_start=$("$(dirname "$0")/../../scripts/readme-quick-start.sh" "$readme" "build and run")
[ -n "$quick_start" ] || fail "$readme: no quick start to build and run"
mapfile -d $'\036' -t examples < <(console_blocks "$readme" 2>"$top/blocks.err")
[ ! -s "$top/blocks.err" ] || fail "$(cat "$top/blocks.err")"
[ "${#examples[@]}" -ge 10 ] || fail "found only ${#examples[@]} examples in $readme"
mkdir "$top/outputs"
{
  echo 'cmake() { :; }  # the build is the one under test'
  echo 'command -v zorfe >/dev/null && { echo "zorfe is on the PATH before the quick start"; exit 1; }'
  echo 'cd "$1"'
  printf '{ %s\n} <"$2" >"$3/quick-start" 2>&1\n' "$quick_start"
  echo 'echo $? >"$3/quick-start.status"'
  for n in "${!examples[@]}"; do
    printf '{ %s\n} >"$3/%d" 2>&1 </dev/null\necho $? >"$3/%d.status"\n' \
      "${examples[n]%%$'\037'*}" "$n" "$n"
  done
} >"$top/session.sh"
(HOME="$top/home" TMPDIR="$top/tmp" LC_ALL=C.UTF-8 PATH=/usr/local/bin:/usr/bin:/bin \
  bash "$top/session.sh" "$top/clone" "$top/quick-start-keys" "$top/outputs" </dev/null) ||
  fail "the README's session: $(cat "$top/outputs/quick-start" 2>/dev/null)"
[ "$(cat "$top/outputs/quick-start.status" 2>/dev/null)" = 0 ] ||
  fail "the quick start ended with status $(cat "$top/outputs/quick-start.status" 2>/dev/null):"$'\n'"$(cat "$top/outputs/quick-start" 2>/dev/null)"
[ -s "$top/home/league/ROUND012.T03" ] || fail "the quick start recorded no level in ~/league"
for n in "${!examples[@]}"; do
  command=${examples[n]%%$'\037'*}
  compare "$command" "$(cat "$top/outputs/$n.status" 2>/dev/null)" "$(cat "$top/outputs/$n" 2>/dev/null)" \
    "${examples[n]#*$'\037'}"
done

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
  run "$top/home/league" "$command"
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

# ---- The documents for tool authors: their console examples, each document's in a
# folder that holds the worked example's round file.
for doc in "$format_doc" "$json_doc"; do
  folder=$top/doc-${doc##*/}
  mkdir -p "$folder" && cp "$top/bytes/ROUND012.T03" "$folder/"
  mapfile -d $'\036' -t examples < <(console_blocks "$doc" 2>"$top/blocks.err")
  [ ! -s "$top/blocks.err" ] || fail "$(cat "$top/blocks.err")"
  for example in "${examples[@]}"; do
    run "$folder" "${example%%$'\037'*}" "${example#*$'\037'}"
  done
done
# Every key in the JSON examples is named in a table of keys, and every key named there
# comes in an example ("placed_1st` to `placed_4th" names the four).
shown=$(sed -n '/^```console/,/^```$/p' "$json_doc" | grep -oE '"[a-z0-9_]+":' | tr -d '":' | sort -u)
named=$(grep -E '^\| `' "$json_doc" | cut -d'|' -f2 | grep -oE '`[a-z0-9_]+`' | tr -d '`' |
  grep -v -- '-' | sort -u)
named=$(printf '%s\nplaced_2nd\nplaced_3rd\n' "$named" | sort -u)
only_shown=$(comm -23 <(echo "$shown") <(echo "$named") | xargs)
only_named=$(comm -13 <(echo "$shown") <(echo "$named") | grep -vxE 'levels --format=json|standings' | xargs)
[ -z "$only_shown" ] || fail "$json_doc: keys in the examples that no table names: $only_shown"
[ -z "$only_named" ] || fail "$json_doc: keys in the tables that no example holds: $only_named"

exit $((failures > 0))
