#!/usr/bin/env bash
# The full disk-fault sweep: every operation with its n-th write, sync and
# open failing, for every n until the operation needs fewer calls (the suite
# tries n = 1, 4, 16, ...). JOBS operations at a time (default 2).
# Usage: scripts/fault_sweep.sh [jobs] [test binary]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${1:-2}"
TESTS="${2:-$ROOT/build/tests/dv_reliability_tests}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen DV_FAULT_EVERY_N=1
start=$(date +%s)
"$TESTS" --gtest_list_tests --gtest_filter='*IoFaults*' | awk '/^ /{print $1}' | sed 's|.*/||' |
  xargs -P "$JOBS" -I{} sh -c '"$1" --gtest_filter="*IoFaults.*/$2" > "$3/$2.out" 2>&1; echo $? > "$3/$2.rc"' _ "$TESTS" {} "$WORK"
status=0
for f in "$WORK"/*.out; do
  op="$(basename "$f" .out)"
  rc="$(cat "$WORK/$op.rc")"
  given="$(grep -o '[0-9]* faults given' "$f" || echo '? faults given')"
  echo "$op: $given, $([ "$rc" = 0 ] && echo ok || echo FAILED)"
  [ "$rc" = 0 ] || { status=1; grep -A8 'Failure' "$f" | head -40; }
done
echo "took $(( $(date +%s) - start )) s"
exit $status
