#!/usr/bin/env bash
# The full disk-fault sweep: every operation with its n-th write, sync and
# open failing, for every n until the operation needs fewer calls (the suite
# tries n = 1, 4, 16, ...). Each operation's sweep is shared out among fresh
# processes, one per fault kind and shard (shard k of K tries n = k+1, k+1+K,
# ...), JOBS at a time (default 2). OPS="backup migration" picks operations
# (in that order); LOGS=<folder> keeps each process's log there, and with
# REPORT_ONLY=1 only sums up the logs already in it.
# Usage: scripts/fault_sweep.sh [jobs] [shards] [test binary]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JOBS="${1:-2}"
SHARDS="${2:-1}"
TESTS="${3:-$ROOT/build/tests/dv_reliability_tests}"
KINDS="write-full write-ioerr fsync-ioerr open-ioerr"
if [ -n "${LOGS:-}" ]; then
  WORK="$LOGS" && mkdir -p "$WORK"
else
  WORK="$(mktemp -d)" && trap 'rm -rf "$WORK"' EXIT
fi
export QT_QPA_PLATFORM=offscreen DV_FAULT_EVERY_N=1

OPS="${OPS:-$("$TESTS" --gtest_list_tests --gtest_filter='*IoFaults*' | awk '/^ /{print $1}' | sed 's|.*/||')}"
start=$(date +%s)
[ -n "${REPORT_ONLY:-}" ] ||
for op in $OPS; do for kind in $KINDS; do for ((k = 0; k < SHARDS; ++k)); do echo "$op $kind $k"; done; done; done |
  xargs -P "$JOBS" -L 1 sh -c 'DV_FAULT_KIND="$5" DV_FAULT_SHARD="$6/$2" "$1" --gtest_filter="*IoFaults.*/$4" \
      > "$3/$4.$5.$6.out" 2>&1; echo $? > "$3/$4.$5.$6.rc"' _ "$TESTS" "$SHARDS" "$WORK"
status=0
for op in $OPS; do
  given=0 bad=0 failed=0 needs=""
  for kind in $KINDS; do
    calls=""
    for ((k = 0; k < SHARDS; ++k)); do
      f="$WORK/$op.$kind.$k.out"
      [ -f "$f" ] || { failed=1; echo "$op $kind shard $k: did not run"; continue; }
      given=$((given + $(grep -o '[0-9]* faults given' "$f" | awk '{s += $1} END {print s + 0}')))
      bad=$((bad + $(grep -c ' n = [0-9]*: FAILED' "$f" || true)))
      c="$(grep -o "$kind: [0-9]* calls" "$f" | awk '{print $2}' || true)"
      [ -z "$calls" ] || [ -z "$c" ] || [ "$c" = "$calls" ] || calls="$calls/$c"
      [ -n "$calls" ] || calls="$c"
      if [ "$(cat "$WORK/$op.$kind.$k.rc")" != 0 ]; then
        failed=1
        echo "$op $kind shard $k FAILED:"
        grep -B2 -A8 'Failure' "$f" | head -40
        grep ' n = [0-9]*: FAILED' "$f" || true
      fi
    done
    # An operation that never makes a call of this kind has nothing to fail there: said, not failed.
    [ "$calls" = 0 ] && calls="none (no call of this kind)"
    needs="$needs $kind ${calls:-?}"
  done
  echo "$op: $given faults given, $bad failed, calls needed:$needs, $([ $failed = 0 ] && echo ok || echo FAILED)"
  [ $failed = 0 ] || status=1
done
echo "took $(( $(date +%s) - start )) s"
exit $status
