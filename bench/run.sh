#!/usr/bin/env bash
# Builds zorfe twice in Release, linked against shared libraries (build-bench/) and
# statically (build-bench-static/), each with its hello-world reference, and runs the
# benchmark on both; the figures are printed and written into README.md's Performance
# section. Arguments go to the benchmark, e.g.
#   bench/run.sh --runs 51 --disk-dir /var/tmp
#   bench/run.sh --figures 36 --readme /dev/null    # leave the README alone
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

readme=(--readme "$root/README.md")
for arg in "$@"; do
  if [ "$arg" = "--readme" ]; then readme=(); fi
done
exec "$root/build-bench/bench/zorfe_bench" \
  --other-binary "$root/build-bench-static/src/app/zorfe" \
  --other-hello "$root/build-bench-static/bench/zorfe_bench_hello" \
  "${readme[@]}" "$@"
