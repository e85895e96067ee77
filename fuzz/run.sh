#!/usr/bin/env bash
# Fuzzes the round-file reader for a bounded time (ZORFE_FUZZ_SECONDS, 60 by default) from
# a copy of the seed corpus, in a clang build of its own with the address and
# undefined-behaviour sanitizers. Exits non-zero when the fuzzer finds a crash; the input
# that caused it is left in the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZORFE_FUZZ_BUILD:-$root/build-fuzz}"
seconds="${ZORFE_FUZZ_SECONDS:-60}"

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZORFE_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target round_reader_fuzz -j"$(nproc)"

corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp "$root"/fuzz/corpus/* "$corpus"/
# The fuzzer reports every new input it keeps; only the end of that goes to the console,
# and all of it when something was found.
log="$build/fuzz.log"
if ! "$build/fuzz/round_reader_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -dict="$root/fuzz/round_file.dict" -artifact_prefix="$build/" \
  -print_final_stats=1 "$corpus" >"$log" 2>&1; then
  cat "$log"
  exit 1
fi
tail -n 12 "$log"
