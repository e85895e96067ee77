#!/usr/bin/env bash
# Builds zorfe and its benchmark in Release (build-bench/) and prints the four figures:
# terminal bytes per keystroke, Escape latency, a whole level in script mode, and the
# header update on a season-long round file. Arguments go to the benchmark, e.g.
#   bench/run.sh --runs 51 --disk-dir /var/tmp
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-bench"

generator=()
if [ ! -f "$build/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
  -DZORFE_BENCH=ON -DZORFE_TESTS=ON >/dev/null
cmake --build "$build" --target zorfe zorfe_bench -j"$(nproc)" >/dev/null
exec "$build/bench/zorfe_bench" "$@"
