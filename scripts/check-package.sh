#!/usr/bin/env bash
# Builds the Debian package from a configured and built build folder, checks it with
# lintian and checks the documents it ships, installs it, runs the installed zorfe and its
# manual page, and removes it again. Needs root for the install (CI runs as root);
# without root it stops after the checks.
# The package's maintainer address, also the address for reports in its manual page, is
# the build's ZORFE_BUG_ADDRESS; when the variable of that name is set here, the build
# folder is configured with it first.
# Usage: [ZORFE_BUG_ADDRESS=ADDRESS] scripts/check-package.sh [BUILD_DIR]    (build by default)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
if [ -n "${ZORFE_BUG_ADDRESS:-}" ]; then
  cmake -S . -B "$build" -DZORFE_BUG_ADDRESS="$ZORFE_BUG_ADDRESS" >/dev/null
  cmake --build "$build" -j"${ZORFE_CI_JOBS:-$(nproc)}" >/dev/null
fi
address=$(sed -n 's/^ZORFE_BUG_ADDRESS:STRING=//p' "$build/CMakeCache.txt")
[ -n "$address" ] || {
  echo "the package needs its maintainer's address: set ZORFE_BUG_ADDRESS"
  exit 1
}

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
[[ $(dpkg-deb --field "$package" Maintainer) == *"<$address>" ]] ||
  { echo "the package's maintainer is not at $address"; exit 1; }
# zorfe --serve loads the HTTP server library at run time, where dpkg-shlibdeps cannot see it.
[[ $(dpkg-deb --field "$package" Depends) =~ (^|, )libmicrohttpd12(,| |$) ]] ||
  { echo "the package does not depend on libmicrohttpd12"; exit 1; }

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
# The documents that the manual page's SEE ALSO names, under the package's names (a
# larger one with .gz added); CHANGELOG.md and LICENSE are the install's names of
# changelog.gz and copyright. The Debian changelog is the package's own.
named=$(packaging/see-also-documents.sh zorfe.1 | grep -vxE 'CHANGELOG\.md|LICENSE')
for document in $named changelog.Debian.gz; do
  [ -f "$doc/$document" ] || [ -f "$doc/$document.gz" ] ||
    { echo "not in the package: $document"; documents_ok=""; }
done
for file in "$doc"/*; do
  name=${file##*/}
  grep -qxF -e "$name" -e "${name%.gz}" <<<"$named"$'\n'changelog.Debian.gz ||
    { echo "in the package but not named in SEE ALSO: $name"; documents_ok=""; }
done
zcat "$contents/usr/share/man/man1/zorfe.1.gz" | grep -qF "$address" ||
  { echo "the package's manual page does not name $address"; documents_ok=""; }
[ -f "$contents/usr/share/zsh/vendor-completions/_zorfe" ] ||
  { echo "no zsh completion in the package"; documents_ok=""; }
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
installed=$(dpkg-query -L zorfe | while IFS= read -r path; do [ -d "$path" ] || echo "$path"; done)
version=$(zorfe --version)
[ "$version" = "zorfe $(dpkg-deb --field "$package" Version | sed 's/-[^-]*$//')" ] ||
  { echo "the installed zorfe says '$version'"; exit 1; }
MANPAGER=cat MANWIDTH=80 man zorfe 2>&1 | grep -c '^NAME' >/dev/null || { echo "man zorfe shows no page"; exit 1; }
[ -f /usr/share/bash-completion/completions/zorfe ] || { echo "no bash completion"; exit 1; }
# -D: no dump file. A dump "to /dev/null" is written beside it and renamed over it,
# which as root replaces the device with a regular file for every program on the machine.
zsh_path=$(zsh -fc 'autoload -Uz compinit; compinit -u -D; print -r -- ${^fpath}/_zorfe(N)' 2>/dev/null || true)
[[ $zsh_path == /usr/share/zsh/vendor-completions/_zorfe ]] ||
  { echo "zsh does not find the package's completion: '$zsh_path'"; exit 1; }
dpkg --remove zorfe >/dev/null
trap 'rm -rf "$contents"' EXIT
left=$(while IFS= read -r path; do [ ! -e "$path" ] || echo "$path"; done <<<"$installed")
[ -z "$left" ] || { echo "left after removing the package:"; echo "$left"; exit 1; }
echo "package: installed, ran '$version' and its manual page, removed"
