#!/usr/bin/env python3
"""Paints the props' textures into content/textures as small PNGs.

The jackpot board: a painted target on old wood, rings of faded red and
bone white around a dark bull, with a few scratches, so a stake stuck in it
reads as a hit. A sheet of fog (soft grey wisps whose alpha comes and goes,
tiling both ways, for a scrolling fog layer) and a wall's run of drips (dark
red streaks, tiling top to bottom, for a slow downward scroll). A splash of
blood for the floor decals: a ragged pool with a few drops flung round it.
A monster's hide (tiling both ways, for the mesh's own UVs): mottled
grey with darker blotches and a net of raised veins, so the olive and rot
colours of the materials read as skin rather than plastic. A coin's face: old gold with a raised rim and a five-pointed star struck in
the middle, lit from the upper left, so the spinning loot reads as a coin.
Two surfaces the levels lay on in metres (they tile both ways): stone
blocks in a running bond with sunken mortar and damp blotches for the
walls, and old planks with grain, knots and worn joints for the floors.
They are patterns around a mid grey: the material's colour gives the tone.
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


SURFACE = 256


class TileNoise:
    """Value noise on a lattice that wraps, so a texture made of it tiles."""

    def __init__(self, seed, cells):
        rnd = random.Random(seed)
        self.cells = cells
        self.v = [[rnd.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, x, y):
        n = self.cells
        fx, fy = x * n, y * n
        ix, iy = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - ix, fy - iy
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        a, b = self.v[iy % n][ix % n], self.v[iy % n][(ix + 1) % n]
        c, d = self.v[(iy + 1) % n][ix % n], self.v[(iy + 1) % n][(ix + 1) % n]
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty


def fbm(layers, x, y):
    """Octaves of noise, 0 to 1, the finer ones weaker."""
    total, weight, w = 0.0, 0.0, 1.0
    for n in layers:
        total += w * n.at(x, y)
        weight += w
        w *= 0.5
    return total / weight


def shade(v):
    return max(0, min(255, int(255 * v)))


def stone():
    """Four courses of two blocks each, every other course shifted half a block."""
    rnd = random.Random(13)
    courses, blocks = 4, 2
    tone = [[rnd.uniform(0.72, 1.0) for _ in range(blocks)] for _ in range(courses)]
    grit = [TileNoise(21 + k, 8 << k) for k in range(4)]
    damp = [TileNoise(31, 3), TileNoise(32, 6)]
    rows = []
    for j in range(SURFACE):
        row = bytearray()
        y = (j + 0.5) / SURFACE
        course = int(y * courses)
        fy = y * courses - course
        for i in range(SURFACE):
            x = (i + 0.5) / SURFACE
            bx = x * blocks + (0.5 if course % 2 else 0.0)
            block = int(bx) % blocks
            fx = bx - math.floor(bx)
            # distance to the block's edge, in block heights
            edge = min(fy, 1 - fy, min(fx, 1 - fx) * courses / blocks * 2)
            g = fbm(grit, x, y)
            if edge < 0.045:
                v = 0.28 + 0.15 * g  # sunken mortar
            else:
                rim = min(1.0, (edge - 0.045) / 0.08)  # worn, darker edges
                v = tone[course][block] * (0.55 + 0.45 * g) * (0.8 + 0.2 * rim)
            v *= 0.7 + 0.3 * min(1.0, 2.2 * fbm(damp, x, y))  # damp blotches
            v = round(v * 24) / 24  # few steps: the file stays small
            row += bytes((shade(v * 0.96), shade(v * 0.98), shade(v))) + b"\xff"
        rows.append(bytes(row))
    return rows


def planks():
    """Four boards across, running along the height, each cut once somewhere."""
    rnd = random.Random(17)
    boards = 4
    cut = [rnd.uniform(0, 1) for _ in range(boards)]
    tone = [rnd.uniform(0.7, 1.0) for _ in range(boards)]
    knots = [(rnd.uniform(0, 1), rnd.uniform(0, 1), rnd.uniform(0.012, 0.025)) for _ in range(5)]
    grain = [TileNoise(41, 4), TileNoise(42, 8)]
    grit = [TileNoise(43, 32), TileNoise(44, 64)]
    rows = []
    for j in range(SURFACE):
        row = bytearray()
        y = (j + 0.5) / SURFACE
        for i in range(SURFACE):
            x = (i + 0.5) / SURFACE
            bx = x * boards
            board = int(bx)
            fx = bx - board
            dy = min(abs(y - cut[board]), 1 - abs(y - cut[board]))
            if min(fx, 1 - fx) < 0.035 or dy < 0.006:
                v = 0.18  # the gap between boards
            else:
                # grain: lines along the board, bent by slow noise
                bend = fbm(grain, x * 0.5 + board * 0.25, y)
                lines = (0.5 + 0.5 * math.sin((fx * 6 + bend * 2.5 + 0.3 * fbm(grit, x, y)) * math.pi * 2)) ** 3
                v = tone[board] * (0.78 - 0.2 * lines + 0.2 * fbm(grit, x, y))
                for kx, ky, r in knots:
                    ddx, ddy = min(abs(x - kx), 1 - abs(x - kx)), min(abs(y - ky), 1 - abs(y - ky))
                    d = math.hypot(ddx, ddy * 0.6)
                    if d < r * 2.5:
                        v *= 0.55 + 0.45 * min(1.0, d / (r * 2.5))
                v *= 0.75 + 0.25 * min(1.0, min(fx, 1 - fx) / 0.12)  # worn joints
            v = round(v * 24) / 24
            row += bytes((shade(v), shade(v * 0.9), shade(v * 0.78))) + b"\xff"
        rows.append(bytes(row))
    return rows


HIDE_SIZE = 128


def hide():
    """Around a mid grey: the skin materials' colours give the tone."""
    blotch = [TileNoise(51, 4), TileNoise(52, 8)]
    grain = [TileNoise(53, 32), TileNoise(54, 64)]
    vein = [TileNoise(55, 6), TileNoise(56, 12)]
    rows = []
    for j in range(HIDE_SIZE):
        row = bytearray()
        y = (j + 0.5) / HIDE_SIZE
        for i in range(HIDE_SIZE):
            x = (i + 0.5) / HIDE_SIZE
            v = 0.78 + 0.3 * (fbm(grain, x, y) - 0.5)
            b = fbm(blotch, x, y)
            if b > 0.55:
                v *= 1.0 - 1.1 * (b - 0.55)  # bruised, rotting patches
            # veins: where the slow noise crosses its middle, a thin dark line
            line = abs(fbm(vein, x, y) - 0.5)
            if line < 0.018:
                v *= 0.62 + 0.38 * line / 0.018
            v = round(v * 32) / 32
            row += bytes((shade(v), shade(v * 0.97), shade(v * 0.94))) + b"\xff"
        rows.append(bytes(row))
    return rows


COIN_SIZE = 64
STAR_COS = math.cos(math.pi / 5)


def coin_height(x, y):
    """The struck face, -1 to 1 across: a rounded rim, a sunken field, a raised star."""
    r = math.hypot(x, y)
    if r > 0.98:
        return 0.0
    if r > 0.8:
        return 1.0 - abs(r - 0.89) / 0.09 * 0.6
    a = math.atan2(y, x) + math.pi / 2
    # how far out a five-pointed star reaches at this angle, 0.45 to 1 of its points
    k = STAR_COS / math.cos((a % (2 * math.pi / 5)) - math.pi / 5)
    reach = 0.52 * (0.45 + 0.55 * (k - STAR_COS) / (1 - STAR_COS))
    return 0.55 if r < reach else 0.25


def coin():
    """Gold in its own colours: the material's colour stays near white."""
    gold = (236, 184, 72)
    d = 2.0 / COIN_SIZE
    rows = []
    for j in range(COIN_SIZE):
        row = bytearray()
        for i in range(COIN_SIZE):
            x, y = (i + 0.5) / COIN_SIZE * 2 - 1, (j + 0.5) / COIN_SIZE * 2 - 1
            h = coin_height(x, y)
            # lit from the upper left: the slope along that diagonal, by differences
            slope = (coin_height(x - d, y - d) - coin_height(x + d, y + d)) / (2 * d)
            light = max(0.35, min(1.4, 0.72 + 0.2 * slope + 0.45 * (h - 0.25)))
            row += bytes(shade(c / 255 * light) for c in gold) + b"\xff"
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
    icons.write_png(os.path.join(out, "stone_wall.png"), SURFACE, SURFACE, stone())
    icons.write_png(os.path.join(out, "floor_planks.png"), SURFACE, SURFACE, planks())
    icons.write_png(os.path.join(out, "coin_face.png"), COIN_SIZE, COIN_SIZE, coin())
    icons.write_png(os.path.join(out, "monster_hide.png"), HIDE_SIZE, HIDE_SIZE, hide())
    print("wrote 8 textures to %s" % os.path.normpath(out))


if __name__ == "__main__":
    main()
