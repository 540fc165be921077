#!/bin/sh
# The voice-over-beds check with FFmpeg's ebur128: ambience (0.7) + a crying clip (0.4) + a
# creepy sound (0.6) as the game mixes them (mono sources panned centre, −3 dB a side), against
# each language's recording of a radio message at the radio volume (0.85). The voice should sit
# at least 6 LU above the beds.  Usage (repository root): tools/sounds/mix_check.sh [comm_02]
msg=${1:-comm_02}
dir=assets/Sounds
tmp=$(mktemp -d)
lufs() { ffmpeg -nostdin -hide_banner -i "$1" -af ebur128 -f null - 2>&1 | sed -n 's/^ *I: *\(-*[0-9.]*\) LUFS/\1/p' | tail -1; }
centre() { sox "$1" -r 48000 "$2" remix 1v0.7071 1v0.7071; }
sox -v 0.7 "$dir/ambience_loop.wav" -r 48000 "$tmp/amb.wav" trim 0 10
centre "$dir/crying_start_0.wav" "$tmp/c1.wav"; sox "$tmp/c1.wav" "$tmp/cry.wav" trim 0 9.5 pad 0 0.5
centre "$dir/creepy_02.wav" "$tmp/k1.wav"; sox "$tmp/k1.wav" "$tmp/creepy.wav" trim 0 6.9 pad 2 1.1
sox -m -v 1 "$tmp/amb.wav" -v 0.4 "$tmp/cry.wav" -v 0.6 "$tmp/creepy.wav" "$tmp/beds.wav"
beds=$(lufs "$tmp/beds.wav")
echo "beds: $beds LUFS"
for l in ru en es pt; do
  centre "$dir/radio/${msg}_$l.wav" "$tmp/r1.wav"; sox -v 0.85 "$tmp/r1.wav" "$tmp/r.wav"
  v=$(lufs "$tmp/r.wav")
  echo "radio ${msg}_$l: $v LUFS ($(echo "$v - $beds" | bc) LU over the beds)"
done
rm -rf "$tmp"
