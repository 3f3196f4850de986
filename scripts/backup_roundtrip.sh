#!/usr/bin/env bash
# Backs up an office with a large database and gigabytes of attachments and
# restores it on a second installation through the real backup service, then
# compares every table and attachment. Prints each phase's time and peak
# memory. It needs disk (about four times the office) and minutes, so it is
# no part of ctest.
#   scripts/backup_roundtrip.sh [--office office.db] [--work folder] [--attachments-mb 3072] [--attachment-mb 100]
# Without --office a ten-times office is generated into the working folder
# (about 4 GB, some minutes) and kept there for the next run. The office's
# key text is read from "<office>.key", as the generator writes it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${DALVOR_RELEASE_BUILD_DIR:-$ROOT/build-rel}"
WORK="$ROOT/build-rel/roundtrip"
OFFICE=""
ATTACH_MB=3072
EACH_MB=100
while (($#)); do
  case "$1" in
    --office) OFFICE="$2"; shift 2 ;;
    --work) WORK="$2"; shift 2 ;;
    --attachments-mb) ATTACH_MB="$2"; shift 2 ;;
    --attachment-mb) EACH_MB="$2"; shift 2 ;;
    *) echo "usage: $0 [--office F] [--work W] [--attachments-mb N] [--attachment-mb N]" >&2; exit 2 ;;
  esac
done

# A plain optimized build: sanitizers would change both figures.
if [ ! -f "$BUILD/build.ninja" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDALVOR_SANITIZE=OFF -DDALVOR_BUILD_TESTS=OFF \
    -DDALVOR_BUILD_BENCH=ON >/dev/null
fi
cmake --build "$BUILD" -j3 --target dalvor-backup-roundtrip dalvor-gen-office
TOOL="$BUILD/tools/dalvor-backup-roundtrip"

mkdir -p "$WORK"
if [ -z "$OFFICE" ]; then
  OFFICE="$WORK/office.db"
  if [ ! -f "$OFFICE" ]; then
    echo "generating a ten-times office into $OFFICE"
    "$BUILD/bench/dalvor-gen-office" --out "$OFFICE" --scale 10
  fi
fi
[ -f "$OFFICE.key" ] || { echo "no key file $OFFICE.key" >&2; exit 2; }

rm -rf "$WORK/a" "$WORK/b" "$WORK/archive.dvbk"
mkdir -p "$WORK/a/support/data"
cp "$OFFICE" "$WORK/a/support/data/dalvor.db"
for side in -wal -shm; do [ ! -f "$OFFICE$side" ] || cp "$OFFICE$side" "$WORK/a/support/data/dalvor.db$side"; done
cp "$OFFICE.key" "$WORK/a.key"

# One phase under /usr/bin/time when it is there, else the tool's own figures.
phase() {
  local name="$1"; shift
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "$name: wall %e s, user %U s, system %S s, peak resident %M KB" "$TOOL" --phase "$name" --work "$WORK" "$@"
  else
    "$TOOL" --phase "$name" --work "$WORK" "$@"
  fi
}

phase prepare --attachments-mb "$ATTACH_MB" --attachment-mb "$EACH_MB"
echo "database: $(stat -c %s "$WORK/a/support/data/dalvor.db") bytes; attachments: $(du -sb "$WORK/a/support/attachments" | cut -f1) bytes"
phase backup
phase restore
phase compare
