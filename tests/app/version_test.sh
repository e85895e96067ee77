#!/usr/bin/env bash
# The version that a build states, worked out by packaging/version.cmake in a small
# repository of its own: the release commit says the release; every later commit sorts
# after it and after the commit before it (as dpkg compares, the package's version being
# the version with "-1"); a clone with no tags, one with tags that say otherwise and a
# tree made by `git archive` of the same commit all agree.
# Usage: version_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
for tool in dpkg git; do command -v $tool >/dev/null || { echo "$tool is not installed"; exit 1; }; done
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
failures=0
fail() {
  echo "$*"
  failures=$((failures + 1))
}

# A tree that git archive wrote has its packaging/revision.txt filled in already, so it
# cannot stand for the file that git fills; the clone that CI also tests runs it.
if ! grep -q 'Format:' "$source_dir/packaging/revision.txt"; then
  echo "skipped: packaging/revision.txt is filled in (a tree made by git archive)"
  exit 77
fi

repo=$top/repo
mkdir -p "$repo/packaging"
cp "$source_dir"/packaging/{release,version}.cmake "$source_dir/packaging/revision.txt" "$repo/packaging/"
cp "$source_dir/.gitattributes" "$repo/"
export GIT_AUTHOR_NAME=t GIT_AUTHOR_EMAIL=t@localhost GIT_COMMITTER_NAME=t GIT_COMMITTER_EMAIL=t@localhost
git -C "$repo" init -q
commit() {  # commit TIME SUBJECT: the changes so far, committed at TIME (seconds since 1970)
  GIT_AUTHOR_DATE="@$1 +0200" GIT_COMMITTER_DATE="@$1 +0200" git -C "$repo" commit -qam "$2" --allow-empty
}
version_of() {  # the version that a build of the tree FOLDER states
  cmake -DZORFE_SOURCE_DIR="$1" -P "$1/packaging/version.cmake" | sed -n 's/^-- zorfe version: //p'
}
archive_version() {  # the version from a tree made by git archive of HEAD
  rm -rf "$top/tree" && mkdir "$top/tree"
  git -C "$repo" archive HEAD | tar -x -C "$top/tree"
  version_of "$top/tree"
}
expect() {  # expect WHAT WANT: the clone, the clone's tags aside, and an archive say WANT
  local got
  got=$(version_of "$repo")
  [ "$got" = "$2" ] || fail "$1: the clone says '$got', not '$2'"
  got=$(archive_version)
  [ "$got" = "$2" ] || fail "$1: a git archive tree says '$got', not '$2'"
}
sorts_after() {  # sorts_after NEWER OLDER, as dpkg compares the package versions
  dpkg --compare-versions "$1-1" gt "$2-1" || fail "dpkg sorts $1 not after $2"
}

printf '# Changelog\n\n## [Unreleased]\n\n## [0.2.0] - 2026-11-01\n' >"$repo/CHANGELOG.md"
git -C "$repo" add -A
commit 1790000000 "Release 0.2.0"
expect "the release commit of 0.2.0" 0.2.0

printf '# Changelog\n\n## [Unreleased]\n\n- A change.\n\n## [0.2.0] - 2026-11-01\n' >"$repo/CHANGELOG.md"
commit 1790003600 "A change after the release"
hash=$(git -C "$repo" rev-parse --short=7 HEAD)
# 1790003600 is 2026-09-21 15:13:20 UTC: the time is UTC whatever the commit's zone.
expect "a commit after 0.2.0" "0.2.0+20260921.151320.g$hash"
first=$(version_of "$repo")
sorts_after "$first" 0.2.0

# A tag, even one that names another release, changes nothing; nor does a subject that
# names a release other than the one CHANGELOG.md dates.
git -C "$repo" tag v9.9.9
commit 1790007200 "Release 0.1.0 again"
second=$(version_of "$repo")
[[ $second == 0.2.0+20260921.161320.g* ]] || fail "a tagged commit after 0.2.0 says '$second'"
sorts_after "$second" "$first"

sed -i 's/^## \[Unreleased\]$/&\n\n## [0.3.0] - 2026-12-25/' "$repo/CHANGELOG.md"
commit 1790010800 "Release 0.3.0: the changes dated"
expect "the release commit of 0.3.0" 0.3.0
sorts_after 0.3.0 "$second"
commit 1790014400 "After 0.3.0"
sorts_after "$(version_of "$repo")" 0.3.0

# A copy of the files that is neither a clone nor an archive says the release.
rm -rf "$top/copy" && cp -r "$repo" "$top/copy" && rm -rf "$top/copy/.git"
got=$(version_of "$top/copy")
[ "$got" = 0.3.0 ] || fail "a plain copy of the tree says '$got', not 0.3.0"
exit $((failures > 0))
