#!/usr/bin/env bash
# The long kill run: every operation killed KILLS times (default 200) at random
# moments, JOBS operations at a time (default 2), each in its own office under
# a fresh folder. Prints one table row per operation and every failed check;
# exits non-zero when any check failed or a child crashed.
# Usage: scripts/kill_run.sh [kills] [jobs] [harness]; OPS="backup migration" picks operations.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
KILLS="${1:-200}"
JOBS="${2:-2}"
HARNESS="${3:-$ROOT/build/tests/dv_kill_harness}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

OPS="${OPS:-$("$HARNESS" ops)}"
start=$(date +%s)
tr ' ' '\n' <<<"$OPS" | grep . | xargs -P "$JOBS" -I{} sh -c '"$1" run "$2" "$3" "$4/$2" > "$4/$2.out" 2>&1; echo $? > "$4/$2.rc"' _ "$HARNESS" {} "$KILLS" "$WORK"
echo "| operation | kills | completed before a kill | refused | bad checks | crashes |"
echo "|---|---|---|---|---|---|"
status=0
for op in $OPS; do
  grep "^| $op |" "$WORK/$op.out" || echo "| $op | (no result) | | | | |"
  [ "$(cat "$WORK/$op.rc")" = 0 ] || status=1
done
for op in $OPS; do grep -v '^|\|XDG_RUNTIME_DIR' "$WORK/$op.out" || true; done
echo "took $(( $(date +%s) - start )) s"
exit $status
