#!/usr/bin/env bash
# The manual page as installed renders without a single warning of groff or mandoc and
# within 80 bytes a line, carries the program's version, names every option that --help
# lists and has every section a user looks for; --help fits in 80 columns.
# Usage: manual_page_test.sh ZORFE_1 ZORFE_BINARY
set -euo pipefail
page=$1
zorfe=$2
for tool in groff mandoc; do
  command -v $tool >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh --tests)"; exit 1; }
done

status=0
warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 "$page" 2>&1)
[ -z "$warnings" ] || { echo "groff warns about $page:"; echo "$warnings"; status=1; }
warnings=$(mandoc -Tlint "$page" 2>&1) ||
  { echo "mandoc -Tlint finds fault with $page:"; echo "$warnings"; status=1; }
if long=$(awk 'length($0) > 80 { print FILENAME ":" FNR ": " length($0) " bytes" }' "$page") &&
    [ -n "$long" ]; then
  echo "lines over 80 bytes:"; echo "$long"; status=1
fi
# A minus sign between numbers, where a range or a list was meant ("0 \-9" reads "0 -9").
if grep -nE '[0-9] +\\-[0-9]' "$page"; then echo "a minus sign between numbers"; status=1; fi
if grep -n '@[A-Z_]*@' "$page"; then echo "a value the build did not fill in"; status=1; fi

version=$("$zorfe" --version)
if ! grep -q "^\.TH ZORFE 1 [0-9-]* \"$version\"" "$page"; then
  echo "the .TH line does not name \"$version\":"
  grep '^\.TH' "$page"
  status=1
fi

text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$page")
for option in $("$zorfe" --help | grep -oE -- '(^|[ [|])--?[A-Za-z][a-z-]*' | tr -d ' [|' | sort -u); do
  if ! grep -q -- "$option" <<<"$text"; then
    echo "the manual page does not mention $option"
    status=1
  fi
done
for section in SYNOPSIS DESCRIPTION OPTIONS KEYS FILES ENVIRONMENT "EXIT STATUS" DIAGNOSTICS EXAMPLES \
    BUGS "REPORTING BUGS" AUTHORS COPYRIGHT "SEE ALSO"; do
  grep -q "^$section\$" <<<"$text" || { echo "no section $section"; status=1; }
done

wide=$("$zorfe" --help | awk 'length($0) > 80')
[ -z "$wide" ] || { echo "--help has lines over 80 columns:"; echo "$wide"; status=1; }
exit $status
