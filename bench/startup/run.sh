#!/usr/bin/env bash
# bench/startup/run.sh — launch to the first playable staircase frame, warm and cold, interleaved.
#
#   bench/startup/run.sh [ROUNDS] [BINARY...]
#
# Each round launches every binary (default build/test/app/kelvane) twice under xvfb-run,
# windowed 1280×720, straight into the staircase (--scene 2 --skip-intro, stopping after a few
# frames): once "warm" (a cache folder kept between runs: the texture cache and Mesa's shader
# cache, which live under $XDG_CACHE_HOME) and once "cold" (an empty $XDG_CACHE_HOME). Binaries
# and modes alternate within a round, so a "before" and an "after" binary share the machine's
# load. Prints one line per run (launchToInteractiveMs from --stats, the process's wall time,
# the load average) and the [Start] timeline of the run, then the median per binary and mode.
# The warm cache is filled by one untimed launch per binary first. A cold launch of a binary that
# has them starts shader worker processes (its log says how many and how long it waited); set
# KELVANE_SHADER_WORKERS=off to measure it without them.
# After the rounds, one more cold launch per binary with KELVANE_DRAW_CENSUS=1 counts the main
# process's first draws slower than 20 ms: the driver variants it still built itself (CENSUS=0
# skips it).
set -euo pipefail
cd "$(dirname "$0")/../.."
ROUNDS="${1:-5}"
shift || true
BINS=("$@")
[ ${#BINS[@]} -eq 0 ] && BINS=(build/test/app/kelvane)
export SDL_AUDIODRIVER=dummy
export KELVANE_ASSETS="${KELVANE_ASSETS:-$PWD/assets}"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
RESULTS="$WORK/results.txt"
: > "$RESULTS"

launch() {  # binary index, mode (warm|cold), cache folder
  local i="$1" mode="$2" cache="$3" bin="${BINS[$1]}"
  local log="$WORK/run.log" stats="$WORK/stats.json"
  rm -f "$stats"
  local t0 t1
  t0=$(date +%s.%N)
  XDG_CACHE_HOME="$cache" xvfb-run -a -s "-screen 0 1280x720x24" \
    "$bin" --scene 2 --skip-intro --frames 4 --windowed --width 1280 --height 720 --stats "$stats" > "$log" 2>&1 || true
  t1=$(date +%s.%N)
  local ms wall load
  ms=$(python3 -c "import json,sys; v=json.load(open(sys.argv[1])).get('launchToInteractiveMs'); print('null' if v is None else f'{v:.0f}')" "$stats" 2>/dev/null || echo null)
  wall=$(python3 -c "print(f'{($t1-$t0)*1000:.0f}')")
  load=$(cut -d' ' -f1 /proc/loadavg)
  echo "$i $mode $ms $wall" >> "$RESULTS"
  printf '%-6s %-40s interactive %6s ms   process %6s ms   load %s\n' "$mode" "$bin" "$ms" "$wall" "$load"
  grep -E '^\[Start\]|Shader warm-up|compiled while drawing' "$log" | sed 's/^/         /' || true
}

for i in "${!BINS[@]}"; do
  mkdir -p "$WORK/warm$i"
  launch "$i" fill "$WORK/warm$i" > /dev/null
done
for r in $(seq 1 "$ROUNDS"); do
  echo "== round $r"
  for i in "${!BINS[@]}"; do
    launch "$i" warm "$WORK/warm$i"
    rm -rf "$WORK/cold" && mkdir -p "$WORK/cold"
    launch "$i" cold "$WORK/cold"
  done
done

if [ "${CENSUS:-1}" != 0 ]; then
  echo "== variants the main process built itself on a cold launch (first draws over 20 ms)"
  for i in "${!BINS[@]}"; do
    rm -rf "$WORK/cold" && mkdir -p "$WORK/cold"
    XDG_CACHE_HOME="$WORK/cold" KELVANE_DRAW_CENSUS=1 xvfb-run -a -s "-screen 0 1280x720x24" \
      "${BINS[$i]}" --scene 2 --skip-intro --frames 4 --windowed --width 1280 --height 720 > "$WORK/census.log" 2>&1 || true
    grep '^\[Census\] state' "$WORK/census.log" | awk -v bin="${BINS[$i]}" '
      { for (f = 1; f <= NF; f++) if ($f == "ms") { n++; t += $(f - 1); if ($(f - 1) > 20) { slow++; st += $(f - 1) } } }
      END { printf "%-40s %d draw states, %d built here (%.0f ms), all first draws %.0f ms\n", bin, n, slow, st, t }'
  done
fi

echo "== medians (interactive ms / process ms) over $ROUNDS rounds"
python3 - "$RESULTS" "${BINS[@]}" <<'PY'
import statistics, sys
rows = [l.split() for l in open(sys.argv[1]) if l.strip()]
bins = sys.argv[2:]
for i, b in enumerate(bins):
    for mode in ("warm", "cold"):
        sel = [r for r in rows if r[0] == str(i) and r[1] == mode]
        inter = [float(r[2]) for r in sel if r[2] != "null"]
        wall = [float(r[3]) for r in sel]
        if not sel:
            continue
        med = lambda v: f"{statistics.median(v):.0f}" if v else "n/a"
        lo_hi = lambda v: f"{min(v):.0f}–{max(v):.0f}" if v else ""
        print(f"{b:40s} {mode}: interactive {med(inter)} ms ({lo_hi(inter)}), process {med(wall)} ms ({lo_hi(wall)})")
PY
