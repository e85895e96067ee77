#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder, checks it with
# lintian, installs it, runs the installed zorfe and its manual page, and removes it again.
# Needs root for the install (CI runs as root); without root it stops after lintian.
# Usage: scripts/check-package.sh [BUILD_DIR]    (build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

# Warnings that the README explains; every other error or warning fails the check.
allowed_tags=initial-upload-closes-no-bugs

rm -f "$build"/zorfe_*.deb
if ! log=$(cd "$build" && cpack -G DEB 2>&1); then
  echo "$log"
  exit 1
fi
package=$(ls "$build"/zorfe_*.deb)
echo "package: $package"
dpkg-deb --field "$package" Package Version Depends

lintian_ok=yes
report=$(lintian --fail-on error,warning --suppress-tags "$allowed_tags" "$package" 2>&1) ||
  lintian_ok=""
grep -v '^running with root privileges' <<<"$report" || true
[ -n "$lintian_ok" ] || { echo "lintian: the package has errors or warnings"; exit 1; }
echo "lintian: no errors, no warnings (allowed: $allowed_tags)"

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package is not installed and run"
  exit 0
fi
if dpkg-query -W zorfe >/dev/null 2>&1; then
  echo "a zorfe package is installed already; it is left alone and this one not installed"
  exit 1
fi
trap 'dpkg --remove zorfe >/dev/null 2>&1 || true' EXIT
dpkg --install "$package" >/dev/null
version=$(zorfe --version)
[ "$version" = "zorfe $(dpkg-deb --field "$package" Version | sed 's/-[^-]*$//')" ] ||
  { echo "the installed zorfe says '$version'"; exit 1; }
MANPAGER=cat MANWIDTH=80 man zorfe 2>&1 | grep -q '^NAME' || { echo "man zorfe shows no page"; exit 1; }
[ -f /usr/share/bash-completion/completions/zorfe ] || { echo "no bash completion"; exit 1; }
dpkg --remove zorfe >/dev/null
trap - EXIT
[ ! -e /usr/bin/zorfe ] || { echo "/usr/bin/zorfe is left after removing the package"; exit 1; }
echo "package: installed, ran '$version' and its manual page, removed"
