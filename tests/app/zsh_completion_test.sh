#!/usr/bin/env bash
# The zsh completion, on the table of cases that the bash completion is tried on. zsh
# calls it with the words on the line in $words, the one completed at $CURRENT and its
# text in $PREFIX; here compadd and _files, which only a completion widget may call, are
# stand-ins that print what they would offer: compadd its words that begin with $PREFIX,
# _files the folders and the files (of the pattern of -g) that begin with it.
# Usage: zsh_completion_test.sh COMPLETION_FILE CASES_FILE
set -uo pipefail
command -v zsh >/dev/null || { echo "zsh is not installed (scripts/install-deps.sh --tests)"; exit 1; }
completion=$(realpath "$1")
cases=$(realpath "$2")
source "$(dirname "$0")/completion_folder.sh"

zsh -f -c '
setopt extendedglob
fpath=(${1:h} $fpath)
autoload -Uz _zorfe
compadd() {
  while (( $# )); do
    case $1 in
      -[SJXPsxo]) shift 2 ;;
      --) shift; break ;;
      -*) shift ;;
      *) break ;;
    esac
  done
  local word
  for word in "$@"; do [[ $word == ${PREFIX}* ]] && print -r -- $word; done
}
_files() {
  local pattern="*" name
  [[ ${1:-} == -g ]] && pattern=$2
  for name in ${PREFIX}*(ND); do
    if [[ -d $name ]] || { [[ ${1:-} != -/ && $name == ${~pattern} ]] }; then
      print -r -- $name
    fi
  done
}
failures=0 count=0
while IFS= read -r line; do
  [[ -z $line || $line == "#"* ]] && continue
  want=${${line%% | *}# }
  words=("${(@Q)${(z)${line#* | }}}")
  CURRENT=$#words
  PREFIX=$words[-1]
  got=$(_zorfe | LC_ALL=C sort | tr "\n" " ")
  got=${got% }
  if [[ $got != $want ]]; then
    print -r -- "${words[1,-2]} $PREFIX|: want \"$want\", got \"$got\""
    (( failures++ ))
  fi
  (( count++ ))
done <$2
(( count >= 20 )) || { print "found only $count cases in $2"; failures=1 }
exit $(( failures > 0 ))
' zsh "$completion" "$cases"
