#!/usr/bin/env bash
# CHANGELOG.md keeps the form of Keep a Changelog and agrees with the version: every
# release dated, newest first; the release in project() either the newest dated one or,
# while it is being prepared, the one after it under [Unreleased]; a build of the release
# itself (no commit after its tag) finds it dated.
# Usage: changelog_test.sh CHANGELOG_MD PROJECT_VERSION ZORFE_VERSION
set -uo pipefail
changelog=$1
release=$2
version=$3
status=0

headings=$(grep '^## ' "$changelog")
bad=$(grep -vE '^## (\[Unreleased\]|\[[0-9]+\.[0-9]+\.[0-9]+\] - [0-9]{4}-[0-9]{2}-[0-9]{2})$' <<<"$headings")
[ -z "$bad" ] || { echo "headings not of the form '## [X.Y.Z] - YYYY-MM-DD':"; echo "$bad"; status=1; }
dates=$(sed -n 's/^## \[[0-9.]*\] - //p' <<<"$headings")
[ "$dates" = "$(sort -r <<<"$dates")" ] || { echo "the releases are not newest first"; status=1; }
released=$(sed -n 's/^## \[\([0-9.]*\)\] - .*/\1/p' <<<"$headings")
[ "$released" = "$(sort -rV <<<"$released")" ] || { echo "the versions are not newest first"; status=1; }
newest=$(head -n 1 <<<"$released")

if [ "$version" = "$release" ] && ! grep -qx "## \[$release\] - .*" <<<"$headings" &&
    [[ $version != *~* ]]; then
  echo "a build of release $release, but CHANGELOG.md has no dated [$release]"
  status=1
elif [ "$release" != "$newest" ]; then
  grep -qx '## \[Unreleased\]' <<<"$headings" ||
    { echo "project() says $release, the newest release is $newest, and there is no [Unreleased]"; status=1; }
  [ "$(printf '%s\n%s\n' "$newest" "$release" | sort -V | tail -n 1)" = "$release" ] ||
    { echo "project() says $release, older than the newest release $newest"; status=1; }
fi
exit $status
