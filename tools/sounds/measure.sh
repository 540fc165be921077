#!/bin/sh
# Measures every clip of the sound set with FFmpeg's ebur128 filter (integrated loudness and
# sample peak) and sox (length, channels); prints one table row per clip:
#   name | seconds | channels | LUFS | peak dBFS
# Usage: tools/sounds/measure.sh [assets/Sounds]
dir=${1:-assets/Sounds}
find "$dir" -name '*.wav' | sort | while read -r f; do
  name=${f#"$dir"/}; name=${name%.wav}
  len=$(soxi -D "$f"); ch=$(soxi -c "$f")
  out=$(ffmpeg -nostdin -nostats -hide_banner -i "$f" -af ebur128=peak=sample -f null - 2>&1)
  lufs=$(printf '%s\n' "$out" | sed -n 's/^ *I: *\(-*[0-9.]*\) LUFS/\1/p' | tail -1)
  peak=$(printf '%s\n' "$out" | sed -n 's/^ *Peak: *\(-*[0-9.inf]*\) dBFS/\1/p' | tail -1)
  printf '%s | %.2f | %s | %s | %s\n' "$name" "$len" "$ch" "$lufs" "$peak"
done
