#!/usr/bin/env python3
"""Draws the panels' icons into content/ui/icons as small PNGs.

Every icon is a few vector shapes given as signed distance functions (negative
inside), filled flat in the game's palette and ringed by one dark outline, the
same weight on every icon, so they read as one set beside the outlined text.
Anti-aliasing comes from the distance itself (one sample a pixel). Only the
standard library is used; run it again after changing a shape:

    python3 tools/make_icons.py [OUT_DIR]
"""
import math
import os
import struct
import sys
import zlib

# ---- palette (straight RGB, 0 to 255)
GOLD = (255, 205, 60)
GOLD_DARK = (214, 150, 30)
BONE = (238, 232, 214)
RED = (222, 48, 40)
RED_DARK = (150, 24, 24)
WOOD = (176, 112, 60)
WOOD_DARK = (120, 72, 36)
STEEL = (170, 178, 190)
WHITE = (250, 250, 250)
GREEN = (80, 200, 90)
PURPLE = (150, 80, 200)
SPIDER = (34, 30, 38)
OUTLINE = (20, 14, 18)


# ---- distance functions over a canvas from -1 to 1 on both axes, y up
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry, angle=0.0):
    c, s = math.cos(-angle), math.sin(-angle)

    def f(x, y):
        dx, dy = x - cx, y - cy
        u, v = dx * c - dy * s, dx * s + dy * c
        k = math.hypot(u / rx, v / ry)
        return (k - 1.0) * min(rx, ry)
    return f


def box(cx, cy, hw, hh, r=0.0, angle=0.0):
    c, s = math.cos(-angle), math.sin(-angle)

    def f(x, y):
        dx, dy = x - cx, y - cy
        u, v = abs(dx * c - dy * s) - hw + r, abs(dx * s + dy * c) - hh + r
        return math.hypot(max(u, 0.0), max(v, 0.0)) + min(max(u, v), 0.0) - r
    return f


def capsule(ax, ay, bx, by, r):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return f


def polygon(points):
    n = len(points)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
            d = min(d, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * vx / vy:
                inside = not inside
        return -d if inside else d
    return f


def ring(cx, cy, r, w):
    c = circle(cx, cy, r)
    return lambda x, y: abs(c(x, y)) - w


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def cut(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def meet(a, b):
    return lambda x, y: max(a(x, y), b(x, y))


def half(ny, offset=0.0, nx=0.0):
    """The half-plane where (x, y) . (nx, ny) >= offset."""
    return lambda x, y: offset - (x * nx + y * ny)


def sector(a0, a1):
    """Angles a0..a1 in degrees (counter-clockwise from +x) about the centre."""
    def f(x, y):
        a = math.degrees(math.atan2(y, x))
        lo, hi = min(a0, a1), max(a0, a1)
        if lo <= a <= hi:
            return -min(a - lo, hi - a) * math.pi / 180.0 * math.hypot(x, y)
        return min(abs(a - lo), abs(a - hi)) * math.pi / 180.0 * math.hypot(x, y)
    return f


def star(cx, cy, r_out, r_in, points=5, turn=90.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


# ---- the icons: a list of (shape, colour) painted in order, all outlined
def coin():
    return [(circle(0, 0, 0.86), GOLD_DARK), (circle(0, 0, 0.7), GOLD),
            (star(0, 0, 0.42, 0.18), GOLD_DARK)]


def key():
    bow = cut(circle(-0.45, 0.0, 0.4), circle(-0.45, 0.0, 0.17))
    shaft = box(0.3, 0.0, 0.5, 0.11)
    teeth = union(box(0.62, -0.2, 0.08, 0.14), box(0.38, -0.18, 0.07, 0.1))
    return [(union(bow, shaft, teeth), GOLD)]


def skull():
    head = union(circle(0, 0.15, 0.72), box(0, -0.45, 0.4, 0.3, 0.12))
    holes = union(circle(-0.3, 0.1, 0.19), circle(0.3, 0.1, 0.19),
                  polygon([(0, -0.12), (-0.1, -0.3), (0.1, -0.3)]))
    teeth = union(box(-0.15, -0.62, 0.025, 0.13), box(0.15, -0.62, 0.025, 0.13))
    return [(cut(cut(head, holes), teeth), BONE)]


def heart():
    shape = union(circle(-0.37, 0.25, 0.45), circle(0.37, 0.25, 0.45),
                  polygon([(-0.79, 0.12), (0.79, 0.12), (0, -0.82)]))
    return [(shape, RED), (ellipse(-0.35, 0.38, 0.16, 0.1, 0.6), (255, 140, 130))]


def lock():
    shackle = meet(ring(0, 0.25, 0.42, 0.1), half(1.0, 0.1))
    legs = union(box(-0.42, 0.12, 0.1, 0.16), box(0.42, 0.12, 0.1, 0.16))
    body = box(0, -0.38, 0.66, 0.48, 0.12)
    hole = union(circle(0, -0.3, 0.13), box(0, -0.5, 0.06, 0.17))
    return [(union(shackle, legs), STEEL), (cut(body, hole), GOLD)]


def chest():
    body = box(0, -0.32, 0.85, 0.45, 0.06)
    lid = meet(ellipse(0, 0.12, 0.85, 0.55), half(1.0, 0.12))
    bands = union(box(-0.5, -0.1, 0.09, 0.72), box(0.5, -0.1, 0.09, 0.72))
    return [(union(body, box(0, 0.2, 0.85, 0.08)), WOOD), (lid, WOOD_DARK),
            (meet(bands, union(body, lid)), GOLD_DARK), (box(0, 0.05, 0.14, 0.18, 0.04), GOLD)]


def gift():
    bow = union(ellipse(-0.25, 0.55, 0.26, 0.16, 0.5), ellipse(0.25, 0.55, 0.26, 0.16, -0.5))
    return [(box(0, -0.3, 0.7, 0.52, 0.04), RED), (box(0, 0.28, 0.82, 0.16, 0.04), RED_DARK),
            (union(box(0, -0.1, 0.12, 0.55), bow), GOLD)]


def stake():
    a = math.radians(45)
    c, s = math.cos(a), math.sin(a)

    def along(t, n):
        return (t * c - n * s, t * s + n * c)
    shaft = polygon([along(-0.8, -0.17), along(0.35, -0.17), along(0.9, 0.0), along(0.35, 0.17),
                     along(-0.8, 0.17)])
    tip = polygon([along(0.35, -0.17), along(0.9, 0.0), along(0.35, 0.17)])
    grip = union(box(*along(-0.55, 0.0), 0.05, 0.2, 0.02, a), box(*along(-0.35, 0.0), 0.05, 0.2, 0.02, a))
    return [(shaft, WOOD), (tip, (226, 184, 122)), (grip, WOOD_DARK)]


def stake_white():
    """The stake in pale greys, for a sprite's colour to tint: the shop's
    weapons and the chest room's prize in their own colours."""
    return [(shape, colour) for (shape, _), colour in
            zip(stake(), [(236, 236, 236), (255, 255, 255), (168, 168, 168)])]


def chest_open():
    """The chest with its lid thrown back: its inside shows, and gold in it."""
    body = box(0, -0.38, 0.85, 0.4, 0.06)
    lid = polygon([(-0.85, 0.08), (0.85, 0.08), (0.68, 0.78), (-0.68, 0.78)])
    inside = box(0, 0.08, 0.8, 0.1, 0.02)
    gold = union(circle(-0.3, 0.12, 0.16), circle(0.05, 0.16, 0.17), circle(0.38, 0.11, 0.15))
    bands = union(box(-0.5, -0.38, 0.09, 0.4), box(0.5, -0.38, 0.09, 0.4))
    return [(lid, WOOD_DARK), (meet(lid, box(0, 0.43, 0.6, 0.27, 0.04)), (92, 54, 28)),
            (inside, OUTLINE), (gold, GOLD), (body, WOOD), (meet(bands, body), GOLD_DARK),
            (box(0, -0.2, 0.14, 0.14, 0.04), GOLD)]


def no_wifi():
    """Three arcs over a dot, struck through: no connection."""
    about_dot = sector(45, 135)

    def fan(x, y):
        return about_dot(x, y + 0.6)  # the arcs' wedge, centred on the dot
    arcs = union(*[meet(ring(0, -0.6, r, 0.08), fan) for r in (0.42, 0.8, 1.18)])
    signal = union(arcs, circle(0, -0.6, 0.14))
    slash = box(0, 0, 0.09, 0.95, 0.04, math.radians(-40))
    return [(signal, STEEL), (slash, RED)]


def target():
    """The help's aiming page: a painted target under crosshairs."""
    rings = union(ring(0, 0, 0.78, 0.12), ring(0, 0, 0.42, 0.12))
    cross = union(box(0, 0.72, 0.05, 0.26), box(0, -0.72, 0.05, 0.26),
                  box(0.72, 0, 0.26, 0.05), box(-0.72, 0, 0.26, 0.05))
    return [(circle(0, 0, 0.9), BONE), (rings, RED), (circle(0, 0, 0.14), RED_DARK),
            (cross, OUTLINE)]


def bounce():
    """The help's ricochet page: a stake's path off a wall, then on."""
    wall = box(0.0, -0.72, 0.95, 0.1)
    down = polygon([(-0.9, 0.55), (-0.75, 0.68), (0.07, -0.5), (-0.08, -0.62)])
    up = polygon([(0.08, -0.62), (-0.07, -0.5), (0.5, 0.32), (0.65, 0.2)])
    head = polygon([(0.86, 0.56), (0.38, 0.44), (0.74, 0.1)])
    return [(wall, STEEL), (union(down, up, head), GOLD)]


def cage():
    """The help's last page: the cage a child waits in."""
    frame = union(box(0, 0.62, 0.7, 0.08), box(0, -0.72, 0.8, 0.1))
    bars = union(*[box(x, -0.05, 0.055, 0.68) for x in (-0.6, -0.3, 0.0, 0.3, 0.6)])
    hook = ring(0, 0.8, 0.14, 0.05)
    return [(union(frame, bars, hook), STEEL)]


def speaker():
    body = union(box(-0.55, 0, 0.18, 0.25, 0.04),
                 polygon([(-0.42, 0.25), (0.0, 0.6), (0.0, -0.6), (-0.42, -0.25)]))
    waves = union(meet(ring(0.05, 0, 0.35, 0.06), sector(-45, 45)),
                  meet(ring(0.05, 0, 0.65, 0.06), sector(-45, 45)))
    return [(body, WHITE), (waves, WHITE)]


def music():
    heads = union(ellipse(-0.42, -0.5, 0.24, 0.17, 0.4), ellipse(0.42, -0.35, 0.24, 0.17, 0.4))
    stems = union(box(-0.23, 0.05, 0.055, 0.55), box(0.61, 0.2, 0.055, 0.55))
    beam = polygon([(-0.28, 0.6), (0.66, 0.75), (0.66, 0.52), (-0.28, 0.37)])
    return [(union(heads, stems, beam), WHITE)]


def vibration():
    phone = cut(box(0, 0, 0.3, 0.62, 0.1), box(0, 0.05, 0.2, 0.45, 0.02))
    waves = union(capsule(-0.5, 0.3, -0.5, -0.3, 0.05), capsule(-0.72, 0.2, -0.72, -0.2, 0.05),
                  capsule(0.5, 0.3, 0.5, -0.3, 0.05), capsule(0.72, 0.2, 0.72, -0.2, 0.05))
    return [(phone, WHITE), (waves, WHITE)]


def gear():
    teeth = union(*[box(0.68 * math.cos(math.radians(a)), 0.68 * math.sin(math.radians(a)), 0.16, 0.13,
                        0.03, math.radians(a)) for a in range(0, 360, 45)])
    body = union(circle(0, 0, 0.6), teeth)
    return [(cut(body, circle(0, 0, 0.24)), STEEL)]


def arrow():
    return [(union(box(-0.2, 0, 0.5, 0.16), polygon([(0.1, 0.55), (0.85, 0), (0.1, -0.55)])), WHITE)]


def play():
    return [(polygon([(-0.45, 0.7), (0.75, 0.0), (-0.45, -0.7)]), GREEN)]


def close():
    return [(union(capsule(-0.55, -0.55, 0.55, 0.55, 0.15), capsule(-0.55, 0.55, 0.55, -0.55, 0.15)), WHITE)]


def star_icon():
    return [(star(0, -0.04, 0.9, 0.4), GOLD), (star(-0.12, 0.1, 0.3, 0.14), (255, 235, 150))]


def spider():
    legs = []
    for side in (-1, 1):
        for kx, ky, fx, fy in [(0.5, 0.45, 0.7, 0.8), (0.6, 0.15, 0.85, 0.28),
                               (0.6, -0.15, 0.85, -0.32), (0.45, -0.4, 0.65, -0.8)]:
            legs.append(capsule(0, 0.05, side * kx, ky, 0.05))
            legs.append(capsule(side * kx, ky, side * fx, fy, 0.04))
    body = union(circle(0, -0.15, 0.38), circle(0, 0.35, 0.22))
    eyes = union(circle(-0.08, 0.4, 0.055), circle(0.08, 0.4, 0.055))
    return [(union(body, *legs), SPIDER), (eyes, RED)]


def check():
    return [(union(capsule(-0.6, 0.0, -0.2, -0.45, 0.14), capsule(-0.2, -0.45, 0.6, 0.5, 0.14)), WHITE)]


def box_icon():
    return [(cut(box(0, 0, 0.85, 0.85, 0.2), box(0, 0, 0.68, 0.68, 0.1)), WHITE)]


def knob():
    return [(circle(0, 0, 0.8), WHITE), (circle(0, 0, 0.35), (200, 200, 210))]


def needle():
    # drawn along +x from the hub on the left edge, as the boost dial turns it
    # (the canvas is 12 units each side of the centre along x, 1 along y)
    return [(union(polygon([(-11.4, 0.55), (11.8, 0.0), (-11.4, -0.55)]), circle(-11.2, 0, 0.62)), RED)]


def dial():
    # the lower half of a ring about the top centre, in the zones the needle reads:
    # x1 at the ends, x2 beside the middle, x3 in the middle
    def ring_part(a0, a1):
        return meet(cut(circle(0, 1, 1.75), circle(0, 1, 1.15)), sector(a0, a1))
    zones = [((-175, -158), STEEL), ((-158, -118), GOLD_DARK), ((-118, -62), RED),
             ((-62, -22), GOLD_DARK), ((-22, -5), STEEL)]
    return [(ring_part(a0, a1), colour) for (a0, a1), colour in zones]


ICONS = {
    # name: (function, width, height)
    "coin": (coin, 96, 96), "key": (key, 96, 96), "skull": (skull, 96, 96), "heart": (heart, 96, 96),
    "lock": (lock, 96, 96), "chest": (chest, 96, 96), "chest_open": (chest_open, 96, 96),
    "stake_white": (stake_white, 96, 96), "no_wifi": (no_wifi, 96, 96),
    "target": (target, 96, 96), "bounce": (bounce, 96, 96), "cage": (cage, 96, 96), "gift": (gift, 96, 96), "stake": (stake, 96, 96),
    "speaker": (speaker, 96, 96), "music": (music, 96, 96), "vibration": (vibration, 96, 96),
    "gear": (gear, 96, 96), "arrow": (arrow, 96, 96), "play": (play, 96, 96), "close": (close, 96, 96),
    "star": (star_icon, 96, 96), "spider": (spider, 128, 128), "check": (check, 64, 64),
    "box": (box_icon, 64, 64), "knob": (knob, 64, 64), "needle": (needle, 192, 16), "dial": (dial, 256, 128),
}
OUTLINE_WIDTH = 0.07  # of the canvas's half-height


def render(shapes, width, height):
    """Straight-alpha RGBA rows. The canvas spans -1..1 on the shorter side."""
    half = min(width, height) / 2.0
    ax, ay = width / 2.0 / half, height / 2.0 / half
    px = 1.0 / half  # one pixel in canvas units
    everything = union(*[s for s, _ in shapes])
    rows = []
    for j in range(height):
        row = bytearray()
        y = ay - (j + 0.5) * px
        for i in range(width):
            x = -ax + (i + 0.5) * px
            d = everything(x, y)
            cover = max(0.0, min(1.0, 0.5 - (d - OUTLINE_WIDTH) / px))
            if cover <= 0.0:
                row += b"\0\0\0\0"
                continue
            r, g, b = OUTLINE
            if d < 0.5 * px:
                for shape, colour in shapes:
                    a = max(0.0, min(1.0, 0.5 - (shape(x, y) + OUTLINE_WIDTH * 0.35) / px))
                    if a > 0.0:
                        r, g, b = (r + (colour[0] - r) * a, g + (colour[1] - g) * a, b + (colour[2] - b) * a)
            row += bytes((int(r + 0.5), int(g + 0.5), int(b + 0.5), int(cover * 255 + 0.5)))
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "ui", "icons")
    os.makedirs(out, exist_ok=True)
    for name, (make, w, h) in sorted(ICONS.items()):
        write_png(os.path.join(out, name + ".png"), w, h, render(make(), w, h))
    print("wrote %d icons to %s" % (len(ICONS), os.path.normpath(out)))


if __name__ == "__main__":
    main()
