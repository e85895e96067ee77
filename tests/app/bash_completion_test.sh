#!/usr/bin/env bash
# The bash completion, called as bash calls it: the words on the line and the position of
# the one being completed in, the candidates out.
# Usage: bash_completion_test.sh COMPLETION_FILE
set -uo pipefail
source "$1"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder"
touch ROUND012.T03 ROUND013.T03 ROUND012.T03.level5 notes.txt
mkdir league

failures=0
# expect "CANDIDATES" WORD...: the last word is the one being completed.
expect() {
  local want=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _zorfe
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
  if [ "$got" != "$want" ]; then
    echo "zorfe ${*:2}|: want '$want', got '$got'"
    failures=$((failures + 1))
  fi
}

expect "--standings" zorfe --st
expect "--check --correct" zorfe --c
expect "-V" zorfe -V
expect "--check --correct --help --levels --remove --restore --standings --version" zorfe --
expect "--remove --restore" zorfe --re
expect "ROUND012.T03.level5 league" zorfe --restore ""
expect "" zorfe --restore ROUND012.T03.level5 ""
expect "ROUND012.T03 ROUND013.T03 league" zorfe --check ""
expect "ROUND012.T03 ROUND013.T03" zorfe --standings ROUND012.T03 R
expect "ROUND012.T03 ROUND013.T03 league" zorfe --check -- ""
expect "csv html json text" zorfe --standings --format ""
expect "csv" zorfe --standings --format = c
expect "json text" zorfe --levels --format = ""
expect "--format=json --format=text" zorfe --levels --format=
expect "--format=" zorfe --levels --f
expect "ROUND012.T03 ROUND013.T03 league" zorfe --levels --format json ""
expect "ROUND012.T03 ROUND013.T03 league" zorfe --correct ""
expect "" zorfe --correct ROUND012.T03 ""
expect "" zorfe --levels ROUND012.T03 ""
expect "" zorfe 3 ""
# After "--" every word is an operand: no option and no format is offered.
touch -- -dash.T03 ROUND-x.T03
expect "" zorfe --check -- --
expect "" zorfe --check -- -
expect "" zorfe --standings -- --f
expect "ROUND-x.T03" zorfe --standings -- ROUND-
expect "" zorfe -- --ch
expect "" zorfe 3 -- -
exit $((failures > 0))
