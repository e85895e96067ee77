#!/usr/bin/env bash
# The manual page renders without a single groff warning, carries the program's version,
# and names every option that --help lists.
# Usage: manual_page_test.sh ZORFE_1 ZORFE_BINARY
set -euo pipefail
page=$1
zorfe=$2
command -v groff >/dev/null || { echo "groff is not installed (scripts/install-deps.sh --tests)"; exit 1; }

warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "groff warns about $page:"
  echo "$warnings"
  exit 1
fi

status=0
version=$("$zorfe" --version)
if ! grep -q "^\.TH ZORFE 1 [0-9-]* \"$version\"" "$page"; then
  echo "the .TH line does not name \"$version\":"
  grep '^\.TH' "$page"
  status=1
fi

text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$page")
for option in $("$zorfe" --help | grep -oE -- '(^|[ [|])--?[A-Za-z][a-z]*' | tr -d ' [|' | sort -u); do
  if ! grep -q -- "$option" <<<"$text"; then
    echo "the manual page does not mention $option"
    status=1
  fi
done
for section in SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" DIAGNOSTICS; do
  grep -q "^$section\$" <<<"$text" || { echo "no section $section"; status=1; }
done
exit $status
