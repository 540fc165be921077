#!/usr/bin/env bash
# bench/game_frame/run.sh — the game frame next to the reference scene and the empty frame.
# Each round runs, back to back: the real game scene windowed at 1280×720 with every effect at
# its default, the stair bot walking down from floor 0 on a fixed seed until it stands on floor
# FLOOR's landing, where the run ends (--bot-floor: the same path at any frame rate; uncapped,
# --stats); then bench_render's reference stairwell and its empty frame. Three rounds by default,
# so a busy minute on the shared machine hits all three alike. Prints one line per run and checks
# the descent for hitches (no played frame longer than twice the run's median). After the
# rounds, one more descent with --pass-times gives the mean milliseconds of each render pass
# (every pass then waits for the driver, so its frame times are not the game's: profile only).
#
#   bench/game_frame/run.sh [build/test/app/kelvane] [build/bench/bench/render/bench_render]
#   ROUNDS=3 FLOOR=15 SEED=7 PASSES=1 bench/game_frame/run.sh
set -u
game=${1:-build/test/app/kelvane}
render=${2:-build/bench/bench/render/bench_render}
rounds=${ROUNDS:-3}
floor=${FLOOR:-15}
seed=${SEED:-7}
passes=${PASSES:-1}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
assets=${KELVANE_ASSETS:-$(cd "$(dirname "$0")/../.." && pwd)/assets}

field() { sed -n "s/.*\"$2\": *\([^,}]*\).*/\1/p" "$1" | head -1; }

# descend REPORT [extra flags]: one descent from floor 0 to $floor.
descend() {
    local report=$1
    shift
    rm -rf "$out/data" "$report"
    SDL_AUDIODRIVER=dummy KELVANE_ASSETS=$assets xvfb-run -a -s "-screen 0 1280x720x24" \
        "$game" --windowed --width 1280 --height 720 --scene 2 --skip-intro --bot descend \
        --bot-floor "$floor" --seed "$seed" --fps-cap 0 --data-dir "$out/data" \
        --stats "$report" "$@" >"$out/game.log" 2>&1
}

hitches=0
for r in $(seq 1 "$rounds"); do
    echo "round $r (load $(cut -d' ' -f1-3 /proc/loadavg))"
    descend "$out/game.json"
    j=$out/game.json
    if [ ! -s "$j" ]; then echo "  game: no report (see the log below)"; tail -5 "$out/game.log"; continue; fi
    med=$(field "$j" frameTimeMedianMs); max=$(field "$j" frameTimeMaxMs)
    printf '  game frame   median %s  p95 %s  p99 %s  max %s ms  %s frames  floor %s  %s\n' \
        "$med" "$(field "$j" frameTimeP95Ms)" "$(field "$j" frameTimeP99Ms)" "$max" \
        "$(field "$j" frameCount)" "$(field "$j" floorReached)" \
        "$(grep -o 'Shader warm-up:.*' "$out/game.log" | head -1)"
    printf '  allocations  %s per frame; steady frames %s per frame (%s of them allocating); %s floor-building frames %s each\n' \
        "$(field "$j" allocationsPerFrame)" "$(field "$j" steadyAllocationsPerFrame)" \
        "$(field "$j" steadyFramesAllocating)" "$(field "$j" buildFrames)" "$(field "$j" allocationsPerBuildFrame)"
    if [ "$(field "$j" floorReached)" != "$floor" ]; then
        echo "  the bot did not reach floor $floor (see the log below)"
        tail -5 "$out/game.log"
    fi
    if awk -v m="$med" -v x="$max" 'BEGIN { exit !(x > 2 * m) }'; then
        echo "  HITCH: the worst frame is more than twice the median"
        hitches=$((hitches + 1))
    fi
    if [ -x "$render" ]; then
        xvfb-run -a -s "-screen 0 1280x720x24" "$render" --benchmark_repetitions=1 --benchmark_format=csv 2>/dev/null |
            awk -F, '/^"BM_/ && !/_(mean|stddev|cv)"/ { printf "  %-40s %s %s\n", $1, $3, $5 }'
    fi
done
if [ "$passes" = 1 ]; then
    echo "pass times (--pass-times, load $(cut -d' ' -f1-3 /proc/loadavg)): mean ms per frame"
    descend "$out/passes.json" --pass-times
    if [ "$(field "$out/passes.json" passTiming)" = 1 ]; then
        for p in Clear Shadow Scene Effects Overlay Present; do
            printf '  %-8s %s\n' "$p" "$(field "$out/passes.json" "pass${p}Ms")"
        done
        printf '  (frame median under --pass-times %s ms)\n' "$(field "$out/passes.json" frameTimeMedianMs)"
    else
        echo "  no pass times in the report"
    fi
fi
[ "$hitches" -eq 0 ] && echo "no hitches" || echo "$hitches run(s) with a hitch"
exit $((hitches > 0))
