#!/usr/bin/env bash
# scripts/check-game-layers.sh — checks that game/ keeps the folder order of game/README.md:
# a file may include the engine and the game folders below its own, never one above.
# Prints every include that breaks the order and exits 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - <<'PY'
import re, subprocess, sys

# Rank of each folder (game/README.md, "The order of the folders"); equal ranks may not include
# each other, except a folder including itself.
RANK = {
    "persistence": 1, "ads": 1.5, "localisation": 2, "content": 3, "audio": 4, "effects": 4.5,
    "events": 5, "world": 6, "ui": 7, "player": 8,
    "events/encounters": 9, "events/scenery": 9, "scenes": 10,
}

def folder_of(path):
    parts = path.split("/")[1:-1]  # below game/, without the file name
    if not parts:
        return None  # game/game.* stands above every folder
    two = "/".join(parts[:2])
    if two in RANK:
        return two
    return parts[0]

def rank(folder):
    if folder in RANK:
        return RANK[folder]
    top = folder.split("/")[0]
    return RANK.get(top)

files = subprocess.check_output(["git", "ls-files", "game/*.h", "game/*.cpp"], text=True).split()
bad = []
for f in files:
    src = folder_of(f)
    if src is None:
        continue
    for n, line in enumerate(open(f, encoding="utf-8", errors="replace"), 1):
        m = re.match(r'\s*#\s*include\s+"(game/[^"]+)"', line)
        if not m:
            continue
        dst = folder_of(m.group(1))
        if dst is None:
            bad.append(f"{f}:{n}: includes {m.group(1)} (game/game.h is for the executable only)")
            continue
        same = dst == src
        rs, rd = rank(src), rank(dst)
        if rs is None or rd is None:
            bad.append(f"{f}:{n}: folder '{src if rs is None else dst}' has no place in game/README.md's order")
        elif not same and rd >= rs:
            bad.append(f"{f}:{n}: {src} (level {rs}) includes {m.group(1)} ({dst}, level {rd})")
for b in bad:
    print(b)
sys.exit(1 if bad else 0)
PY
