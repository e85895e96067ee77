#!/usr/bin/env bash
# cmake --install into a fresh prefix puts every file where the GNU directory conventions
# say, with the mode the install gives it; the documents are those that the manual page's
# SEE ALSO names, under those names; the installed program runs; and the uninstall target
# then removes every file the install put there.
# Usage: install_test.sh BUILD_DIR BUILT_ZORFE_1
set -euo pipefail
build=$1
page=$2
here=$(dirname "$0")
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

status=0
expect() {  # mode file
  if [ ! -f "$prefix/$2" ]; then
    echo "not installed: $2"
    status=1
  elif [ "$(stat -c %a "$prefix/$2")" != "$1" ]; then
    echo "installed with mode $(stat -c %a "$prefix/$2"), not $1: $2"
    status=1
  fi
}
expect 755 bin/zorfe
expect 644 share/man/man1/zorfe.1
expect 644 share/bash-completion/completions/zorfe
expect 644 share/zsh/site-functions/_zorfe
named=$("$here/../../packaging/see-also-documents.sh" "$page" | grep -vxE 'changelog\.gz|copyright')
for document in $named; do
  expect 644 "share/doc/zorfe/$document"
done
installed=$(cd "$prefix/share/doc/zorfe" && ls)
[ "$installed" = "$(sort <<<"$named")" ] ||
  { echo "installed documents: $(xargs <<<"$installed"); SEE ALSO names $(xargs <<<"$named")"; status=1; }
"$prefix/bin/zorfe" --version >/dev/null || status=1

cmake --build "$build" --target uninstall >/dev/null
left=$(cd "$prefix" && find . -type f -o -type l)
[ -z "$left" ] || { echo "left after uninstalling:"; echo "$left"; status=1; }
[ ! -e "$prefix/share/doc/zorfe" ] || { echo "share/doc/zorfe left after uninstalling"; status=1; }
exit $status
