#!/bin/sh
# Prints the markdown table of the sound set for assets/Sounds/README.md: the generator's role,
# channels, rate and purpose beside FFmpeg's measured loudness and peak.
# Usage (from the repository root): tools/sounds/table.sh build/test/tools/sounds/kelvane_soundgen
gen=${1:?path to kelvane_soundgen}
tmp=$(mktemp -d)
"$gen" --list | sort > "$tmp/list"
"$(dirname "$0")/measure.sh" assets/Sounds | sort > "$tmp/measure"
echo '| Name | Role | Length s | Channels | Rate Hz | Loudness LUFS | Peak dBFS | Purpose |'
echo '|---|---|---|---|---|---|---|---|'
join -t '|' "$tmp/list" "$tmp/measure" | awk -F ' *[|] *' '{
  lufs = ($1 == "ui_click") ? "(peak-set)" : $11
  printf "| `%s` | %s | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, lufs, $12, $8 }'
rm -rf "$tmp"
