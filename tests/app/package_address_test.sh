#!/usr/bin/env bash
# With no address for reports, no Debian package is made: its maintainer would have none.
# The package's build says which setting to give, and leaves no package behind. A build
# folder given an address is the package check's (scripts/check-package.sh).
# Usage: package_address_test.sh BUILD_DIR BUG_ADDRESS
set -uo pipefail
[ -z "$2" ] || { echo "skipped: this build has an address for reports"; exit 77; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
log=$(cpack -G DEB --config "$1/CPackConfig.cmake" -B "$out" 2>&1) &&
  { echo "cpack made a package with no maintainer's address:"; echo "$log"; exit 1; }
grep -q -- '-DZORFE_BUG_ADDRESS=ADDRESS' <<<"$log" ||
  { echo "cpack failed without naming the setting:"; echo "$log"; exit 1; }
if ls "$out"/*.deb >/dev/null 2>&1; then echo "a package was left: $(ls "$out"/*.deb)"; exit 1; fi
exit 0
