#!/usr/bin/env bash
# The libraries' layers as docs/architecture.md's table gives them: each folder under src/
# includes headers and links libraries only of itself and of the folders that its row
# may use ("all of the above": every folder of an earlier row). Every library sees the
# whole of src/ on its include path, so a header of a lower layer would build; this
# holds the table instead.
# Usage: layers_test.sh ARCHITECTURE_MD SRC_DIR
set -uo pipefail
doc=$1
src=$2
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

rows=$(grep -E '^\| `src/[a-z]+/` \|' "$doc")
[ -n "$rows" ] || { echo "$doc: no table of folders"; exit 1; }
above=()
while IFS= read -r row; do
  folder=$(printf '%s\n' "$row" | sed -E 's/^\| `src\/([a-z]+)\/`.*/\1/')
  may_use=$(printf '%s\n' "${row%|}" | awk -F'|' '{ print $NF }')
  allowed=" $folder "
  if [[ $may_use == *"all of the above"* ]]; then
    allowed+="${above[*]} "
  else
    for other in "${above[@]}"; do
      [[ $may_use =~ (^|[^a-z])$other([^a-z]|$) ]] && allowed+="$other "
    done
  fi
  [ -d "$src/$folder" ] || fail "$doc names src/$folder/, which does not exist"
  while IFS= read -r hit; do
    used=$(printf '%s\n' "$hit" | sed -E 's/.*#include "([a-z_]+)\/.*/\1/')
    [ -d "$src/$used" ] || continue
    [[ $allowed == *" $used "* ]] || fail "src/$folder may not use src/$used: ${hit#"$src"/}"
  done < <(grep -rnE '^#include "[a-z_]+/' "$src/$folder")
  while IFS= read -r library; do
    used=${library#zorfe_}
    [[ $allowed == *" $used "* ]] || fail "src/$folder/CMakeLists.txt links $library"
  done < <(tr '\n' ' ' <"$src/$folder/CMakeLists.txt" |
    grep -oE 'target_link_libraries\([^)]*\)' | grep -oE 'zorfe_[a-z]+' | grep -vx "zorfe_$folder")
  above+=("$folder")
done <<<"$rows"

for folder in "$src"/*/; do
  name=$(basename "$folder")
  [[ " ${above[*]} " == *" $name "* ]] || fail "src/$name/ is in no row of $doc"
done

[ "$failures" -eq 0 ] || { echo "$failures layer faults"; exit 1; }
