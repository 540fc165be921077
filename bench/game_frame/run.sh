#!/usr/bin/env bash
# bench/game_frame/run.sh — the game frame next to the reference scene and the empty frame.
# Each round runs, back to back: the real game scene windowed at 1280×720 with every effect at
# its default, the stair bot walking down from floor 0 on a fixed seed (uncapped, --stats);
# then bench_render's reference stairwell and its empty frame. Three rounds by default, so a
# busy minute on the shared machine hits all three alike. Prints one line per run and checks
# the descent for hitches (no played frame longer than twice the run's median).
#
#   bench/game_frame/run.sh [build/test/app/kelvane] [build/bench/bench/render/bench_render]
#   ROUNDS=3 FRAMES=2400 SEED=7 bench/game_frame/run.sh
# FRAMES must carry the bot past floor 15 at the machine's frame rate (about 2,400 at 30 fps,
# 9,000 at 120 fps); the floor reached is printed with each run.
set -u
game=${1:-build/test/app/kelvane}
render=${2:-build/bench/bench/render/bench_render}
rounds=${ROUNDS:-3}
frames=${FRAMES:-2400}
seed=${SEED:-7}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
assets=${KELVANE_ASSETS:-$(cd "$(dirname "$0")/../.." && pwd)/assets}

field() { sed -n "s/.*\"$2\": *\([^,}]*\).*/\1/p" "$1" | head -1; }

hitches=0
for r in $(seq 1 "$rounds"); do
    echo "round $r (load $(cut -d' ' -f1-3 /proc/loadavg))"
    SDL_AUDIODRIVER=dummy KELVANE_ASSETS=$assets xvfb-run -a -s "-screen 0 1280x720x24" \
        "$game" --windowed --width 1280 --height 720 --scene 2 --skip-intro --bot descend \
        --seed "$seed" --fps-cap 0 --frames "$frames" --data-dir "$out/data" \
        --stats "$out/game.json" >"$out/game.log" 2>&1
    j=$out/game.json
    if [ ! -s "$j" ]; then echo "  game: no report (see the log below)"; tail -5 "$out/game.log"; continue; fi
    med=$(field "$j" frameTimeMedianMs); max=$(field "$j" frameTimeMaxMs)
    printf '  game frame   median %s  p95 %s  p99 %s  max %s ms  allocations/frame %s  floor %s  %s\n' \
        "$med" "$(field "$j" frameTimeP95Ms)" "$(field "$j" frameTimeP99Ms)" "$max" \
        "$(field "$j" allocationsPerFrame)" "$(field "$j" floorReached)" \
        "$(grep -o 'Shader warm-up:.*' "$out/game.log" | head -1)"
    if awk -v m="$med" -v x="$max" 'BEGIN { exit !(x > 2 * m) }'; then
        echo "  HITCH: the worst frame is more than twice the median"
        hitches=$((hitches + 1))
    fi
    if [ -x "$render" ]; then
        xvfb-run -a -s "-screen 0 1280x720x24" "$render" --benchmark_repetitions=1 --benchmark_format=csv 2>/dev/null |
            awk -F, '/^"BM_/ { printf "  %-40s %s %s\n", $1, $3, $5 }'
    fi
done
[ "$hitches" -eq 0 ] && echo "no hitches" || echo "$hitches run(s) with a hitch"
exit $((hitches > 0))
