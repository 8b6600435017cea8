#!/usr/bin/env python3
"""Paints the props' textures into content/textures as small PNGs.

The jackpot board: a painted target on old wood, rings of faded red and
bone white around a dark bull, with a few scratches, so a stake stuck in it
reads as a hit. Deterministic; only the standard library is used:

    python3 tools/make_prop_textures.py [OUT_DIR]
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icons as icons  # noqa: E402  (its PNG writer)

SIZE = 128
RED = (150, 32, 26)
BONE = (214, 200, 170)
BULL = (40, 10, 8)
WOOD = (92, 58, 30)


def board():
    rnd = random.Random(7)
    rows = []
    for j in range(SIZE):
        row = bytearray()
        for i in range(SIZE):
            x, y = (i + 0.5) / SIZE * 2 - 1, (j + 0.5) / SIZE * 2 - 1
            r = math.hypot(x, y)
            if r > 0.94:
                c = WOOD
            elif r < 0.16:
                c = BULL
            else:
                c = RED if int((r - 0.16) / 0.13) % 2 == 0 else BONE
            # grain and wear
            grain = 0.85 + 0.15 * math.sin(y * 40 + math.sin(x * 7) * 2)
            wear = 0.9 + 0.1 * rnd.random()
            row += bytes(min(255, int(v * grain * wear)) for v in c) + b"\xff"
        rows.append(bytes(row))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "textures")
    os.makedirs(out, exist_ok=True)
    icons.write_png(os.path.join(out, "jackpot_board.png"), SIZE, SIZE, board())
    print("wrote 1 texture to %s" % os.path.normpath(out))


if __name__ == "__main__":
    main()
