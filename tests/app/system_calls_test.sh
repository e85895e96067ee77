#!/usr/bin/env bash
# read(2), write(2) and their positioned and vectored forms are called in src/base/file_io
# alone, which owns the retries and the short counts, and in the signals' wake-up pipe,
# which a signal handler writes (docs/architecture.md, "Where a change goes").
# Usage: system_calls_test.sh SRC_DIR
set -uo pipefail
src=$1
names='(read|write|pread|pwrite|readv|writev|pread64|pwrite64)'
# `::read(anything` or a bare `read(fd,` whose first argument names a descriptor (a bare
# name alone could be a member function of the same name).
calls="(^|[^A-Za-z0-9_])::$names[[:space:]]*\\(|(^|[^A-Za-z0-9_.>:])$names[[:space:]]*\\([[:space:]]*([A-Za-z_]*fd[A-Za-z_0-9]*|g_pipe\\[[01]\\]|STD(IN|OUT|ERR)_FILENO|[0-9]+)[[:space:]]*,"
hits=$(grep -rnE "$calls" "$src" --include='*.cpp' --include='*.h' |
  grep -vE "^$src/base/file_io\.(cpp|h):|^$src/console/signals\.cpp:" |
  grep -vE '^[^:]+:[0-9]+:[[:space:]]*//')
[ -z "$hits" ] || { echo "system calls outside base/file_io:"; echo "$hits"; exit 1; }
# The two owners still call them, so that the pattern above still finds what it looks for.
grep -qE "$calls" "$src/base/file_io.cpp" || { echo "the pattern finds no call in file_io.cpp"; exit 1; }
