#!/usr/bin/env bash
# scripts/soak.sh MINUTES [SEED] — a long headless bot descent under AddressSanitizer + UBSan.
# Builds the game in build/asan, runs `kelvane --headless --bot descend` for MINUTES (default 10)
# on the real clock with every event record of assets/EventData, then ends it with SIGTERM (the
# orderly shutdown, so leak checking runs at exit). Samples the resident memory every 10 s and
# fails on any sanitizer report, on a run that did not end by itself after the signal, or on
# memory that keeps growing after the warm-up (the first quarter of the run, at least 60 s):
# more than 15 % + 16 MB above the warm-up peak. Writes build/soak/<time>/{log,rss.tsv,summary}.
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-10}"
SEED="${2:-424242}"
case "$MINUTES" in ''|*[!0-9]*) echo "soak: MINUTES must be a whole number" >&2; exit 2 ;; esac
scripts/install-deps.sh
BUILD=build/asan
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANE_SANITIZE=ON -DKELVANE_TESTS=OFF > /dev/null
cmake --build "$BUILD" --target kelvane -j "$(nproc)"
OUT="build/soak/$(date -u +%Y%m%d-%H%M%S)"
mkdir -p "$OUT/data"
export SDL_AUDIODRIVER=dummy KELVANE_ASSETS="$PWD/assets"
# A small quarantine: freed memory held back for use-after-free checks would otherwise fill
# 256 MB and look like growth.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:quarantine_size_mb=16:thread_local_quarantine_size_kb=256"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
SECONDS_TOTAL=$((MINUTES * 60))
WARMUP=$((SECONDS_TOTAL / 4)); [ "$WARMUP" -lt 60 ] && WARMUP=60
# Fixed 1/60 s steps as fast as the machine goes (--frames far beyond the run): deep floors soon.
"$BUILD/app/kelvane" --headless --frames 1000000000 --bot descend --seed "$SEED" --data-dir "$OUT/data" --scene 2 \
  > "$OUT/log" 2>&1 &
PID=$!
printf 'seconds\trss_kb\n' > "$OUT/rss.tsv"
start=$(date +%s)
warm_peak=0
last=0
while kill -0 "$PID" 2>/dev/null; do
  now=$(( $(date +%s) - start ))
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$PID/status" 2>/dev/null || echo 0)
  [ -n "$rss" ] || rss=0
  printf '%d\t%d\n' "$now" "$rss" >> "$OUT/rss.tsv"
  if [ "$now" -le "$WARMUP" ] && [ "$rss" -gt "$warm_peak" ]; then warm_peak=$rss; fi
  last=$rss
  if [ "$now" -ge "$SECONDS_TOTAL" ]; then
    kill -TERM "$PID"
    break
  fi
  sleep 10
done
# Give the orderly shutdown (and the leak check) up to a minute.
ended=0
for _ in $(seq 60); do
  if ! kill -0 "$PID" 2>/dev/null; then ended=1; break; fi
  sleep 1
done
if [ "$ended" = 0 ]; then kill -KILL "$PID" 2>/dev/null || true; fi
rc=0
wait "$PID" || rc=$?
floors=$(grep -o 'Floors: [0-9]*–[0-9]*' "$OUT/log" | tail -1 | sed 's/.*–//' || true)
reports=$(grep -cE 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' "$OUT/log" || true)
limit=$(( warm_peak + warm_peak * 15 / 100 + 16384 ))
{
  echo "minutes=$MINUTES seed=$SEED exit=$rc ended_on_signal=$ended"
  echo "sanitizer_reports=$reports"
  echo "rss_warmup_peak_kb=$warm_peak rss_last_kb=$last rss_limit_kb=$limit"
  echo "deepest_sector_floor=${floors:-unknown}"
} | tee "$OUT/summary"
fail=0
[ "$ended" = 1 ] || { echo "soak: the game did not end after SIGTERM"; fail=1; }
[ "$rc" = 0 ] || { echo "soak: exit code $rc"; fail=1; }
[ "$reports" = 0 ] || { echo "soak: sanitizer reports in $OUT/log"; grep -m5 -A5 -E 'ERROR: |runtime error:' "$OUT/log"; fail=1; }
[ "$last" -le "$limit" ] || { echo "soak: memory grew after warm-up ($warm_peak → $last kB)"; fail=1; }
[ "$fail" = 0 ] && echo "soak: passed" || echo "soak: FAILED"
exit "$fail"
