#!/usr/bin/env python3
"""Paints the props' textures into content/textures as small PNGs.

The jackpot board: a painted target on old wood, rings of faded red and
bone white around a dark bull, with a few scratches, so a stake stuck in it
reads as a hit. A sheet of fog (soft grey wisps whose alpha comes and goes,
tiling both ways, for a scrolling fog layer) and a wall's run of drips (dark
red streaks, tiling top to bottom, for a slow downward scroll). A splash of
blood for the floor decals: a ragged pool with a few drops flung round it.
Deterministic; only the standard library is used:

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


FOG_SIZE = 64


def wave_sum(x, y, terms):
    """A sum of sines with whole frequencies: tiles across the unit square."""
    return sum(a * math.sin(2 * math.pi * (fx * x + fy * y) + ph) for a, fx, fy, ph in terms)


def fog():
    rnd = random.Random(11)
    terms = [(rnd.uniform(0.3, 1.0) / (1 + k), rnd.randint(1, 2 + k), rnd.randint(-2 - k, 2 + k),
              rnd.uniform(0, 6.3)) for k in range(7)]
    rows = []
    for j in range(FOG_SIZE):
        row = bytearray()
        for i in range(FOG_SIZE):
            v = wave_sum(i / FOG_SIZE, j / FOG_SIZE, terms)
            a = max(0.0, min(1.0, 0.45 + 0.35 * v))
            g = int(170 + 40 * a)
            row += bytes((g, g, min(255, g + 8), int(255 * a * a)))
        rows.append(bytes(row))
    return rows


def drips():
    rnd = random.Random(5)
    streaks = [(rnd.uniform(0, 1), rnd.uniform(0.025, 0.055), rnd.uniform(0, 1), rnd.uniform(0.55, 1.0))
               for _ in range(7)]
    rows = []
    for j in range(FOG_SIZE):
        row = bytearray()
        for i in range(FOG_SIZE):
            x, y = i / FOG_SIZE, j / FOG_SIZE
            a = 0.0
            for cx, w, phase, strength in streaks:
                dx = min(abs(x - cx), 1 - abs(x - cx))
                if dx < w:
                    # thicker and thinner along the run, repeating top to bottom
                    t = 0.5 + 0.5 * math.sin(2 * math.pi * (y + phase))
                    a = max(a, strength * (1 - (dx / w) ** 2) * (0.35 + 0.65 * t * t))
            row += bytes((int(90 + 40 * a), 6, 8, int(255 * min(1.0, a))))
        rows.append(bytes(row))
    return rows


def splat():
    rnd = random.Random(3)
    lobes = [(rnd.uniform(0.5, 1.6), rnd.randint(2, 7), rnd.uniform(0, 6.3)) for _ in range(4)]
    drops = [(rnd.uniform(0, 6.3), rnd.uniform(0.55, 0.85), rnd.uniform(0.03, 0.07)) for _ in range(9)]
    rows = []
    for j in range(FOG_SIZE):
        row = bytearray()
        for i in range(FOG_SIZE):
            x, y = (i + 0.5) / FOG_SIZE * 2 - 1, (j + 0.5) / FOG_SIZE * 2 - 1
            r, ang = math.hypot(x, y), math.atan2(y, x)
            edge = 0.42 + sum(0.05 * a * math.sin(k * ang + ph) for a, k, ph in lobes)
            a = max(0.0, min(1.0, (edge - r) / 0.04))
            for da, dr, size in drops:
                dx, dy = x - dr * math.cos(da), y - dr * math.sin(da)
                a = max(a, max(0.0, min(1.0, (size - math.hypot(dx, dy)) / 0.02)))
            dark = 0.75 + 0.25 * min(1.0, r / max(edge, 1e-3))  # thicker and darker in the middle
            row += bytes((int(255 * dark), int(40 * dark), int(36 * dark), int(255 * a)))
        rows.append(bytes(row))
    return rows


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "textures")
    os.makedirs(out, exist_ok=True)
    icons.write_png(os.path.join(out, "jackpot_board.png"), SIZE, SIZE, board())
    icons.write_png(os.path.join(out, "fog_sheet.png"), FOG_SIZE, FOG_SIZE, fog())
    icons.write_png(os.path.join(out, "wall_drips.png"), FOG_SIZE, FOG_SIZE, drips())
    icons.write_png(os.path.join(out, "blood_splat.png"), FOG_SIZE, FOG_SIZE, splat())
    print("wrote 4 textures to %s" % os.path.normpath(out))


if __name__ == "__main__":
    main()
