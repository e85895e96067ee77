#!/usr/bin/env bash
# cmake --install into a fresh prefix puts every file where the GNU directory conventions
# say, with the mode the install gives it, and the installed program runs.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null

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
for document in round-file-format.md terminals.md serving.md LICENSE CHANGELOG.md; do
  expect 644 "share/doc/zorfe/$document"
done
"$prefix/bin/zorfe" --version >/dev/null || status=1
exit $status
