#!/usr/bin/env bash
# Builds zorfe twice in Release, linked against shared libraries (build-bench/) and
# statically (build-bench-static/), each with its hello-world reference, and runs the
# benchmark on both; the figures are printed and written into docs/performance.md.
# --no-write prints them only; every other argument goes to the benchmark
# (zorfe_bench --help), e.g.
#   bench/run.sh --runs 51 --disk-dir /var/tmp
#   bench/run.sh --figures 36 --no-write
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${ZORFE_BENCH_JOBS:-6}"

build() {  # folder, static link ON/OFF, targets...
  local folder="$1" static="$2"
  shift 2
  local generator=()
  if [ ! -f "$folder/CMakeCache.txt" ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
  cmake -S "$root" -B "$folder" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DZORFE_BENCH=ON -DBUILD_TESTING=ON -DZORFE_STATIC_LINK="$static" >/dev/null
  cmake --build "$folder" --target "$@" -j"$jobs" >/dev/null
}

build "$root/build-bench" OFF zorfe zorfe_bench zorfe_bench_hello zorfe_bench_hello_plain
build "$root/build-bench-static" ON zorfe zorfe_bench_hello zorfe_bench_hello_plain

into=(--into "$root/docs/performance.md")
arguments=()
for arg in "$@"; do
  case "$arg" in
    --no-write) into=() ;;
    --into) into=(); arguments+=("$arg") ;;
    *) arguments+=("$arg") ;;
  esac
done
exec "$root/build-bench/bench/zorfe_bench" \
  --other-binary "$root/build-bench-static/src/app/zorfe" \
  --other-hello "$root/build-bench-static/bench/zorfe_bench_hello" \
  "${into[@]}" "${arguments[@]}"
