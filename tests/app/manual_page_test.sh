#!/usr/bin/env bash
# The manual page, both as it stands in the tree (what a clone's reader opens) and as the
# build installs it: no value left to fill in, not a single warning of groff on any of
# its output devices or of mandoc, every line within 80 bytes; the installed one carries
# the program's version and the address for reports that the build was given, or none;
# the holder and years that LICENSE names; every option that --help lists and every
# section a user looks for; --help fits in 80 columns.
# Usage: manual_page_test.sh SOURCE_ZORFE_1 BUILT_ZORFE_1 ZORFE_BINARY LICENSE BUG_ADDRESS
set -euo pipefail
source_page=$1
page=$2
zorfe=$3
license=$4
address=$5
for tool in groff mandoc; do
  command -v $tool >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh --tests)"; exit 1; }
done

status=0
for checked in "$source_page" "$page"; do
  warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man -Tutf8 "$checked" 2>&1)
  [ -z "$warnings" ] || { echo "groff warns about $checked:"; echo "$warnings"; status=1; }
  # Every device groff has: a letter that one of them lacks is dropped from its output.
  for device in ascii latin1 ps pdf html dvi lj4 lbp; do
    if warnings=$(LC_ALL=C.UTF-8 groff -ww -z -man -T$device "$checked" 2>&1 | grep 'character'); then
      echo "groff -T$device drops letters of $checked:"; echo "$warnings"; status=1
    fi
  done
  warnings=$(mandoc -Tlint "$checked" 2>&1) ||
    { echo "mandoc -Tlint finds fault with $checked:"; echo "$warnings"; status=1; }
  if long=$(awk 'length($0) > 80 { print FILENAME ":" FNR ": " length($0) " bytes" }' "$checked") &&
      [ -n "$long" ]; then
    echo "lines over 80 bytes:"; echo "$long"; status=1
  fi
  if grep -n '@[A-Z_]*@' "$checked"; then echo "$checked: a value left to fill in"; status=1; fi
done
# A minus sign between numbers, where a range or a list was meant ("0 \-9" reads "0 -9").
if grep -nE '[0-9] +\\-[0-9]' "$page"; then echo "a minus sign between numbers"; status=1; fi

version=$("$zorfe" --version)
if ! grep -q "^\.TH ZORFE 1 [0-9-]* \"$version\"" "$page"; then
  echo "the .TH line does not name \"$version\":"
  grep '^\.TH' "$page"
  status=1
fi

text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -P-cbou "$page")
section() {  # the text of section $1 of the installed page, joined into one line
  awk -v name="$1" '/^[A-Z]/ { inside = ($0 == name); next } inside' <<<"$text" | xargs
}
holder=$(sed -n 's/^Copyright (c) //p' "$license" | head -n 1)
[[ $(section COPYRIGHT) == "Copyright © $holder."* ]] ||
  { echo "COPYRIGHT does not say '© $holder', as $license does"; status=1; }
[[ $(section AUTHORS) == "Written by ${holder#* }." ]] ||
  { echo "AUTHORS does not name ${holder#* }, as $license does"; status=1; }
reporting=$(section "REPORTING BUGS")
if [ -n "$address" ]; then
  [[ $reporting == "Report a fault by mail to ⟨$address⟩."* ]] ||
    { echo "REPORTING BUGS does not name $address: $reporting"; status=1; }
else
  [[ $reporting == "Report a fault to whoever supplied this copy of zorfe"* && $reporting != *@* ]] ||
    { echo "with no address given, REPORTING BUGS names one: $reporting"; status=1; }
fi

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
