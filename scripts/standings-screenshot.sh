#!/usr/bin/env bash
# Makes the README's picture of the standings page: zorfe writes the page for the worked
# example round file (tournament 3, round 12) and headless Chromium shows it.
#   scripts/standings-screenshot.sh [ZORFE] [PNG]
# ZORFE defaults to build/src/app/zorfe, PNG to docs/standings.png; $CHROMIUM names the
# browser (default chromium). optipng, when installed, makes the file smaller.
set -euo pipefail
cd "$(dirname "$0")/.."
zorfe=$(realpath "${1:-build/src/app/zorfe}")
png=${2:-docs/standings.png}
browser=${CHROMIUM:-chromium}
width=820
height=1740

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp tests/report/fixtures/ROUND012.T03 "$work/"
(cd "$work" && "$zorfe" --standings --format=html ROUND012.T03 > standings.html)

flags=(--headless --disable-gpu --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars
       "--host-resolver-rules=MAP * ~NOTFOUND" "--user-data-dir=$work/profile"
       "--window-size=$width,$height" "--screenshot=$work/standings.png")
# The browser's sandbox refuses to run as root.
if [ "$(id -u)" -eq 0 ]; then flags+=(--no-sandbox); fi
if ! "$browser" "${flags[@]}" "file://$work/standings.html" > "$work/browser.log" 2>&1; then
  cat "$work/browser.log" >&2
  exit 1
fi
if command -v optipng > /dev/null; then optipng -quiet -o5 "$work/standings.png"; fi
mkdir -p "$(dirname "$png")"
cp "$work/standings.png" "$png"
echo "wrote $png ($(stat -c %s "$png") bytes)"
