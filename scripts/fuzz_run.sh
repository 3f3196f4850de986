#!/usr/bin/env bash
# Runs every libFuzzer harness (fuzz/) for SECONDS each (default 3600), JOBS
# at a time (default 3), from a copy of its seed corpus. Builds them first in
# build-fuzz (clang, DALVOR_FUZZ=ON). Crashes land in OUT/<name>-crash-*;
# each becomes a case in the normal suite (add the file to fuzz/corpus/<name>
# and mend the code). Usage: scripts/fuzz_run.sh [seconds] [jobs] [out folder]
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${1:-3600}"
JOBS="${2:-3}"
OUT="${3:-$ROOT/build-fuzz/runs}"
BUILD="$ROOT/build-fuzz"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(dirname "$ROOT")}"
if [ ! -f "$BUILD/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDALVOR_FUZZ=ON -DDALVOR_SANITIZE=OFF
fi
names=()
for f in "$ROOT"/fuzz/*_fuzz.cpp; do n="$(basename "$f" _fuzz.cpp)"; names+=("$n"); done
cmake --build "$BUILD" -j "$JOBS" --target "${names[@]/#/dv_fuzz_}"
mkdir -p "$OUT"
export QT_QPA_PLATFORM=offscreen ASAN_OPTIONS="detect_leaks=0:${ASAN_OPTIONS:-}"
printf '%s\n' "${names[@]}" | xargs -P "$JOBS" -I{} sh -c '
  n="$1"; mkdir -p "$3/$n.corpus"; cp -n "$4/fuzz/corpus/$n"/* "$3/$n.corpus/" 2>/dev/null || true
  "$2/fuzz/dv_fuzz_$n" -max_total_time="$5" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$3/$n-" "$3/$n.corpus" > "$3/$n.log" 2>&1; echo $? > "$3/$n.rc"' _ {} "$BUILD" "$OUT" "$ROOT" "$SECONDS_EACH"
echo "| harness | seconds | runs | corpus | crashes |"
echo "|---|---|---|---|---|"
status=0
for n in "${names[@]}"; do
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$OUT/$n.log" | grep -o '[0-9]*$' || echo '?')"
  crashes="$(ls "$OUT" | grep -c "^$n-\(crash\|leak\|timeout\|oom\)-" || true)"
  corpus="$(ls "$OUT/$n.corpus" | wc -l)"
  echo "| $n | $SECONDS_EACH | $runs | $corpus | $crashes |"
  [ "$crashes" = 0 ] || status=1
done
exit $status
