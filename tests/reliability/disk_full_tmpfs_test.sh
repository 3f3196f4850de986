#!/usr/bin/env bash
# An office on a small tmpfs with little room left: a backup, a CSV and an
# XLSX export fail and leave the office as it was and nothing else.
# Needs a private mount namespace (unshare -rm); skipped without one.
set -euo pipefail
HARNESS="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$WORK" XDG_RUNTIME_DIR="$WORK"
unshare -rm true 2>/dev/null || { echo "no private mount namespace here; skipped"; exit 77; }
"$HARNESS" prepare "$WORK/office" backup
mkdir -p "$WORK/small"
used=$(du -sk "$WORK/office" | cut -f1)
unshare -rm sh -c '
  mount -t tmpfs -o size=$(( $2 + 256 ))k none "$3" || exit 77
  cp -a "$1" "$3/office" && "$4" diskfull "$3/office"' sh "$WORK/office" "$used" "$WORK/small" "$HARNESS"
