#!/usr/bin/env bash
# Backs up an office with a large database and gigabytes of attachments and
# restores it on a second installation through the real backup service, then
# compares every table and attachment. Prints each phase's time and peak
# memory (the backup, the restore, and the next start's swap and opening), and
# the archive's size beside the database's. It needs disk (about four times the office) and minutes, so it is
# no part of ctest.
#   scripts/backup_roundtrip.sh [--office office.db] [--scale 10] [--work folder] [--attachments-mb 3072] [--attachment-mb 100]
# Without --office an office of --scale times the sample (ten: about 4 GB,
# some minutes) is generated into the working folder and kept there for the
# next run. The office's
# key text is read from "<office>.key", as the generator writes it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${DALVOR_RELEASE_BUILD_DIR:-$ROOT/build-rel}"
WORK="$ROOT/build-rel/roundtrip"
OFFICE=""
ATTACH_MB=3072
EACH_MB=100
SCALE=10
while (($#)); do
  case "$1" in
    --office) OFFICE="$2"; shift 2 ;;
    --work) WORK="$2"; shift 2 ;;
    --scale) SCALE="$2"; shift 2 ;;
    --attachments-mb) ATTACH_MB="$2"; shift 2 ;;
    --attachment-mb) EACH_MB="$2"; shift 2 ;;
    *) echo "usage: $0 [--office F] [--scale N] [--work W] [--attachments-mb N] [--attachment-mb N]" >&2; exit 2 ;;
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
  OFFICE="$WORK/office-x$SCALE.db"
  if [ ! -f "$OFFICE" ]; then
    echo "generating a $SCALE-times office into $OFFICE"
    "$BUILD/bench/dalvor-gen-office" --out "$OFFICE" --scale "$SCALE"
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
DB_BYTES=$(stat -c %s "$WORK/a/support/data/dalvor.db")
ATT_BYTES=0
[ ! -d "$WORK/a/support/attachments" ] || ATT_BYTES=$(du -sb "$WORK/a/support/attachments" | cut -f1)
echo "database: $DB_BYTES bytes; attachments: $ATT_BYTES bytes"
phase backup
ARCHIVE_BYTES=$(stat -c %s "$WORK/archive.dvbk")
# The attachments do not compress (scans, photos): what is left is the database's share.
awk -v a="$ARCHIVE_BYTES" -v d="$DB_BYTES" -v t="$ATT_BYTES" 'BEGIN {
  printf "archive: %.0f bytes beside the database'"'"'s %.0f; without the attachments %.0f bytes, %.1f %% of the database\n", a, d, a - t, 100 * (a - t) / d }'
phase restore
phase start
phase compare
