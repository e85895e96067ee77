#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder, checks it with
# lintian and checks the documents it ships, installs it, runs the installed zorfe and its
# manual page, and removes it again. Needs root for the install (CI runs as root);
# without root it stops after the checks.
# Usage: scripts/check-package.sh [BUILD_DIR]    (build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"

# The one lintian tag allowed: initial-upload-closes-no-bugs. The package is built by this
# project for its users, not uploaded to Debian, so there is no Debian bug for its first
# upload to close. Every other error or warning fails the check.
allowed_tags=initial-upload-closes-no-bugs

rm -f "$build"/zorfe_*.deb
if ! log=$(cd "$build" && cpack -G DEB 2>&1); then
  echo "$log"
  exit 1
fi
package=$(ls "$build"/zorfe_*.deb)
echo "package: $package"
dpkg-deb --field "$package" Package Version Maintainer Depends

lintian_ok=yes
report=$(lintian --fail-on error,warning --suppress-tags "$allowed_tags" "$package" 2>&1) ||
  lintian_ok=""
grep -v '^running with root privileges' <<<"$report" || true
[ -n "$lintian_ok" ] || { echo "lintian: the package has errors or warnings"; exit 1; }
echo "lintian: no errors, no warnings (allowed: $allowed_tags)"

# The documents for users: each one there, no developer's steps in them, and every link
# between them leading to a file the package holds.
contents=$(mktemp -d)
trap 'rm -rf "$contents"' EXIT
dpkg-deb --extract "$package" "$contents"
doc="$contents/usr/share/doc/zorfe"
documents_ok=yes
for document in copyright changelog.gz changelog.Debian.gz round-file-format.md terminals.md serving.md; do
  ls "$doc/$document" "$doc/$document.gz" >/dev/null 2>&1 ||
    compgen -G "$doc/$document*" >/dev/null || { echo "not in the package: $document"; documents_ok=""; }
done
for file in "$doc"/*; do
  text=$(zcat -f "$file")
  # The changelog tells what changed in the build too; the documents are for using zorfe.
  if [[ $file == *.md* ]] &&
      grep -nE '\.ci/run|bench/|scripts/|cmake |ctest ' <<<"$text" | sed "s|^|${file##*/}:|"; then
    documents_ok=""
  fi
  for link in $(grep -oE '\]\([^)#]+' <<<"$text" | sed 's/^](//' | grep -vE '^[a-z]+:' || true); do
    [ -e "$doc/$link" ] || { echo "${file##*/}: a link to $link, which the package does not hold"; documents_ok=""; }
  done
done
[ -n "$documents_ok" ] || { echo "the package's documents are not fit for users"; exit 1; }
echo "documents: $(cd "$doc" && echo *)"

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package is not installed and run"
  exit 0
fi
if dpkg-query -W zorfe >/dev/null 2>&1; then
  echo "a zorfe package is installed already; it is left alone and this one not installed"
  exit 1
fi
trap 'rm -rf "$contents"; dpkg --remove zorfe >/dev/null 2>&1 || true' EXIT
dpkg --install "$package" >/dev/null
version=$(zorfe --version)
[ "$version" = "zorfe $(dpkg-deb --field "$package" Version | sed 's/-[^-]*$//')" ] ||
  { echo "the installed zorfe says '$version'"; exit 1; }
MANPAGER=cat MANWIDTH=80 man zorfe 2>&1 | grep -c '^NAME' >/dev/null || { echo "man zorfe shows no page"; exit 1; }
[ -f /usr/share/bash-completion/completions/zorfe ] || { echo "no bash completion"; exit 1; }
dpkg --remove zorfe >/dev/null
trap 'rm -rf "$contents"' EXIT
[ ! -e /usr/bin/zorfe ] || { echo "/usr/bin/zorfe is left after removing the package"; exit 1; }
echo "package: installed, ran '$version' and its manual page, removed"
