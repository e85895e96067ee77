#!/usr/bin/env bash
# The bash completion, called as bash calls it: the words on the line and the position of
# the one being completed in, the candidates out. The table of cases is the one the zsh
# completion is tried on too; the cases after it are bash's own, where "=" breaks words.
# The completion knows every long option that zorfe's help lists and every key that
# --rank-by takes.
# Usage: bash_completion_test.sh COMPLETION_FILE CASES_FILE ZORFE_BINARY
set -uo pipefail
source "$1"
cases=$(realpath "$2")
zorfe=$(realpath "$3")

source "$(dirname "$0")/completion_folder.sh"

failures=0
for option in $("$zorfe" --help | grep -oE -- '--[a-z][a-z-]*[a-z]' | sort -u); do
  [[ " ${_zorfe_long_options[*]} " == *" $option "* ]] ||
    { echo "the completion does not know $option"; failures=$((failures + 1)); }
done
# The refusal's lines (it is broken within 80 columns) joined again, the usage left out.
keys=$("$zorfe" --standings --rank-by=? x 2>&1 | sed '/^Usage:/,$d' | tr '\n' ' ' |
  sed 's/  */ /g; s/ $//' | sed -n 's/.*for --rank-by (\(.*\))$/\1/p' |
  sed 's/,\| or / /g' | xargs)
[ "$keys" = "${_zorfe_rank_keys[*]}" ] ||
  { echo "--rank-by takes '$keys', the completion offers '${_zorfe_rank_keys[*]}'"; failures=$((failures + 1)); }
# expect "CANDIDATES" WORD...: the last word is the one being completed.
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _zorfe
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | xargs -d '\n' echo)
  if [ "$got" != "$want" ]; then
    echo "zorfe ${*:2}|: want '$want', got '$got'"
    failures=$((failures + 1))
  fi
}

count=0
while IFS= read -r line; do
  [[ -z $line || $line == '#'* ]] && continue
  want=${line%% | *}
  want=${want# }
  eval "words=(${line#* | })"
  expect "$want" "${words[@]}"
  count=$((count + 1))
done <"$cases"
[ "$count" -ge 20 ] || { echo "found only $count cases in $cases"; failures=$((failures + 1)); }

expect "csv" zorfe --standings --format = c
expect "json text" zorfe --levels --format = ""
expect "csv html json text" zorfe --standings --format =
expect "points,frags" zorfe --standings --rank-by = points,fr
expect "-dash.T03 ROUND-x.T03 ROUND012.T03 ROUND012.T03.level5 ROUND013.T03 damaged league notes.txt" \
  zorfe --standings --format = json ""
exit $((failures > 0))
