#!/usr/bin/env bash
# A plain data file on a small tmpfs, too full to hold its encrypted copy:
# the opening fails with the full-disk code and leaves the file as it was.
# Needs a private mount namespace (unshare -rm); skipped without one.
set -euo pipefail
PROBE="$1"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$WORK"
unshare -rm true 2>/dev/null || { echo "no private mount namespace here; skipped"; exit 77; }
plain="$("$PROBE" legacy "$WORK")"
mkdir -p "$WORK/small"
out="$(unshare -rm sh -c '
  mount -t tmpfs -o size=$(( $(stat -c %s "$2") / 1024 + 64 ))k none "$3" || exit 77
  mkdir "$3/data" && cp "$2" "$3/data/dalvor.db" && before=$(sha256sum < "$3/data/dalvor.db")
  "$1" open "$3/data" "tmpfs-key-0123456789abcdefghijklmnopqrstu="
  [ "$(sha256sum < "$3/data/dalvor.db")" = "$before" ] && echo unchanged
  ls "$3/data"' sh "$PROBE" "$plain" "$WORK/small" 2>/dev/null)" || exit $?
echo "$out"
grep -qx "error DVR-9002" <<<"$out"
grep -qx unchanged <<<"$out"
! grep -q encrypting <<<"$out"
