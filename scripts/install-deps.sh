#!/usr/bin/env bash
# Installs the Debian packages that the build asks for, when run as root; otherwise names
# the ones that are missing. Safe to run again: it installs only what is missing, after a
# single package-list update.
#   scripts/install-deps.sh           building zorfe
#   scripts/install-deps.sh --tests   building zorfe and running every test, the
#                                     package check included
#   scripts/install-deps.sh --all     the tests and the fuzz target
set -euo pipefail

# libmicrohttpd: the HTTP server of zorfe --serve.
build=(g++ make cmake pkg-config libncurses-dev libmicrohttpd-dev)
# GoogleTest; libvterm, through which the tests read the program's screen back; terminal
# descriptions (xterm-16color, ...) and tmux for the terminal tests; the locale data from
# which a Latin-1 locale is made for the tests of the terminal's character set; headless
# Chromium for the web page; the manual page's renderers, its checker and man; hexdump for
# the bytes of the format's worked example; the Debian package's tools and lintian;
# clang-format, whose layout CI checks; zsh, in which the zsh completion is tried.
tests=(libgtest-dev libvterm-dev ncurses-term tmux locales chromium groff mandoc man-db
       bsdextrautils file dpkg-dev fakeroot lintian clang-format zsh)
# The locale that the character-set tests run in (a fresh machine has only C and C.UTF-8).
test_locale=en_US.ISO-8859-1
# The fuzz target: clang and its libFuzzer runtime.
fuzz=(clang libclang-rt-dev)

want=("${build[@]}")
case "${1:-}" in
  "") ;;
  --tests) want+=("${tests[@]}") ;;
  --all) want+=("${tests[@]}" "${fuzz[@]}") ;;
  *) echo "usage: scripts/install-deps.sh [--tests | --all]" >&2; exit 2 ;;
esac

missing=()
for package in "${want[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing+=("$package") ;;
  esac
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "zorfe needs these Debian packages: ${missing[*]}" >&2
    echo "Install them as root: apt-get update && apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests' Latin-1 locale, made once.
if [ "${1:-}" != "" ] && ! locale -a 2>/dev/null | grep -qix 'en_US\.iso88591'; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "zorfe's tests need the locale $test_locale" >&2
    echo "Make it as root: localedef -i en_US -f ISO-8859-1 $test_locale" >&2
    exit 1
  fi
  localedef -i en_US -f ISO-8859-1 "$test_locale"
fi
