#!/usr/bin/env bash
# cmake --install into a fresh prefix puts every file where the GNU directory conventions
# say, and the installed program runs.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >/dev/null

status=0
for file in bin/zorfe share/man/man1/zorfe.1 share/bash-completion/completions/zorfe \
    share/doc/zorfe/README.md share/doc/zorfe/LICENSE share/doc/zorfe/CHANGELOG.md; do
  [ -f "$prefix/$file" ] || { echo "not installed: $file"; status=1; }
done
[ -x "$prefix/bin/zorfe" ] && "$prefix/bin/zorfe" --version >/dev/null || status=1
exit $status
