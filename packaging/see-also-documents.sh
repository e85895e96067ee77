#!/usr/bin/env bash
# The documents that the manual page's SEE ALSO names, one a line, as the checks of the
# install and of the package compare them with what each ships. CHANGELOG.md and LICENSE
# are the install's names of what the package ships as changelog.gz and copyright
# (packaging/deb_staging.cmake).
# Usage: packaging/see-also-documents.sh ZORFE_1
set -euo pipefail
sed -n '/^\.SH SEE ALSO/,$p' "$1" | grep -E '^\.(I|RI|IR) ' | sed 's/\\-/-/g' |
  grep -oE '[A-Za-z][A-Za-z.-]*\.(md|gz)|LICENSE|copyright' | sort -u
