#!/usr/bin/env bash
# Two starts of Dalvor at once over a plain version-1 data file with rows,
# RUNS times (default 20) with the second start 0 to 2 s after the first.
# Every run must end with one instance that converted the file and was
# raised by the other, the other ended with status 0, and every row in the
# encrypted file.  Usage: scripts/instance_race.sh [probe] [runs]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PROBE="${1:-$ROOT/build/tests/dv_instance_probe}"
RUNS="${2:-20}"
KEY="race-key-0123456789abcdefghijklmnopqrstuvw="
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$WORK/home" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# The limits only catch a hang (each start waits for the other's answer, not a
# time): they grow with the load per core measured before each run, so a busy
# machine makes a run slower, never failed.
scale() { awk -v l="$(cut -d' ' -f1 /proc/loadavg)" -v c="$(nproc)" 'BEGIN { s = l / c; print (s > 1 ? int(s + 0.999) : 1) }'; }

failures=0
for ((i = 0; i < RUNS; i++)); do
  export DV_PROBE_LIMIT_S=$((60 * $(scale)))
  limit=$((DV_PROBE_LIMIT_S + 30))
  gap=$(awk -v i="$i" -v n="$RUNS" 'BEGIN { printf "%.2f", (n > 1 ? 2.0 * i / (n - 1) : 0) }')
  dir="$WORK/run$i" && mkdir -p "$dir/data"
  mv "$("$PROBE" legacy "$dir")" "$dir/data/dalvor.db"
  want="$("$PROBE" counts "$dir/data/dalvor.db")"
  timeout "$limit" "$PROBE" run "$dir/data" "$KEY" >"$dir/a.out" 2>"$dir/a.err" & a=$!
  sleep "$gap"
  timeout "$limit" "$PROBE" run "$dir/data" "$KEY" >"$dir/b.out" 2>"$dir/b.err" & b=$!
  ra=0; rb=0
  wait "$a" || ra=$?
  wait "$b" || rb=$?
  out="$(cat "$dir/a.out" "$dir/b.out")"
  got="$("$PROBE" counts "$dir/data/dalvor.db" "$KEY" 2>/dev/null || true)"
  plain="$("$PROBE" counts "$dir/data/dalvor.db" 2>/dev/null || true)"
  problems=()
  [ "$ra" = 0 ] && [ "$rb" = 0 ] || problems+=("exit $ra/$rb")
  [ "$(grep -c '^first$' <<<"$out")" = 1 ] || problems+=("not exactly one first instance")
  [ "$(grep -c '^handed-over$' <<<"$out")" = 1 ] || problems+=("no hand-over")
  grep -q '^raised visible=1' <<<"$out" || problems+=("first window not raised")
  grep -qx "rows $want" <<<"$out" || problems+=("rows seen by the first: $(grep '^rows\|^error' <<<"$out" || true)")
  [ "$got" = "$want" ] || problems+=("rows in the encrypted file: '$got' want '$want'")
  [[ "$plain" == exception* ]] || problems+=("file still readable without the key")
  ls "$dir/data" | grep -q encrypting && problems+=("a conversion copy was left")
  if ((${#problems[@]})); then
    failures=$((failures + 1))
    echo "run $i (gap ${gap}s): FAILED: ${problems[*]}"
  else
    echo "run $i (gap ${gap}s): ok"
  fi
done
echo "$((RUNS - failures)) of $RUNS runs ok"

# The conversion's own lock, without the instance lock: two conversions of
# the same plain file at once, the second 0 to 0.5 s later.
for ((i = 0; i < RUNS; i++)); do
  limit=$((60 * $(scale)))
  gap=$(awk -v i="$i" -v n="$RUNS" 'BEGIN { printf "%.2f", (n > 1 ? 0.5 * i / (n - 1) : 0) }')
  dir="$WORK/conv$i" && mkdir -p "$dir"
  file="$("$PROBE" legacy "$dir")"
  want="$("$PROBE" counts "$file")"
  timeout "$limit" "$PROBE" convert "$file" "$KEY" >"$dir/a.out" 2>&1 & a=$!
  sleep "$gap"
  timeout "$limit" "$PROBE" convert "$file" "$KEY" >"$dir/b.out" 2>&1 & b=$!
  wait "$a" || true
  wait "$b" || true
  out="$(cat "$dir/a.out" "$dir/b.out")"
  got="$("$PROBE" counts "$file" "$KEY" 2>/dev/null || true)"
  if [ "$(grep -c '^converted$' <<<"$out")" = 1 ] && [ "$(grep -c '^already$' <<<"$out")" = 1 ] && [ "$got" = "$want" ]; then
    echo "conversion pair $i (gap ${gap}s): ok"
  else
    failures=$((failures + 1))
    echo "conversion pair $i (gap ${gap}s): FAILED: $(tr '\n' ' ' <<<"$out") rows '$got' want '$want'"
  fi
done
[ "$failures" = 0 ]
