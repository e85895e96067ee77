#!/usr/bin/env bash
# Installs the Debian packages that building and testing zorfe needs, when run as root;
# otherwise names the ones that are missing. Safe to run again: it installs only what
# is missing, after a single package-list update.
set -euo pipefail

required=(g++ cmake make pkg-config libncurses-dev libgtest-dev libvterm-dev)
# The fuzz target (clang and its libFuzzer runtime); not needed to build or test the program.
optional=(clang libclang-rt-dev)

missing=()
want=("${required[@]}")
if [ "${1:-}" = "--all" ]; then want+=("${optional[@]}"); fi
for package in "${want[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing+=("$package") ;;
  esac
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "zorfe needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root: apt-get update && apt-get install -y ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
