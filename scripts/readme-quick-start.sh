#!/usr/bin/env bash
# Prints the command of the README's block that follows <!-- quick start: NAME -->, as a
# newcomer types it: CI runs the quick start that way, and a test types it before the tour.
# Usage: scripts/readme-quick-start.sh README_MD NAME
set -euo pipefail
awk -v marker="<!-- quick start: $2 -->" '
  $0 == marker { marked = 1; next }
  marked && /^```/ { if (inside) exit; inside = 1; next }
  inside { print }' "$1"
