#!/usr/bin/env bash
# Measures zorfe --serve: builds zorfe in Release (build-bench/) and runs
# zorfe_bench_serve, which serves a season on the loopback beside nginx serving the same
# bytes from files and prints the figures as Markdown rows. Needs the Debian packages wrk
# and nginx (installed here when run as root). Arguments go to the benchmark, e.g.
#   bench/serve.sh --runs 5 --seconds 5 --streams 1000
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="${ZORFE_BENCH_JOBS:-4}"
missing=()
command -v wrk >/dev/null || missing+=(wrk)
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || missing+=(nginx)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "the serving benchmark needs: ${missing[*]} (apt-get install ${missing[*]})" >&2
    exit 1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
nginx=$(command -v nginx || echo /usr/sbin/nginx)
cmake -S "$root" -B "$root/build-bench" -DCMAKE_BUILD_TYPE=Release -DZORFE_BENCH=ON \
  -DBUILD_TESTING=ON >/dev/null
cmake --build "$root/build-bench" --target zorfe zorfe_bench_serve -j"$jobs" >/dev/null
# The event streams need a descriptor each, and the benchmark holds the other end of each.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
exec "$root/build-bench/bench/zorfe_bench_serve" --nginx "$nginx" "$@"
