#!/usr/bin/env python3
"""Draws the house ads' pictures into content/ui/icons (ad_*.png).

A house ad promotes a place of the game itself: the weapon shop, the chest
room, the daily bonus. Each picture is a small scene built from the panels'
own icon shapes (tools/make_icons.py), moved and scaled, so the ads share the
icons' look. Only the standard library is used; run it again after a change:

    python3 tools/make_house_ads.py [OUT_DIR]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_icons as icons  # noqa: E402


def placed(shapes, dx, dy, scale, turn=0.0):
    """The shapes moved to (dx, dy), scaled and turned (degrees) on the canvas."""
    c, s = math.cos(math.radians(-turn)), math.sin(math.radians(-turn))
    out = []
    for shape, colour in shapes:
        def f(x, y, shape=shape):
            u, v = (x - dx) / scale, (y - dy) / scale
            return shape(u * c - v * s, u * s + v * c) * scale
        out.append((f, colour))
    return out


def shop():
    # two stakes crossed over a heap of coins
    scene = []
    for x, y in ((-0.42, -0.62), (0.42, -0.62), (0.0, -0.55), (-0.2, -0.38), (0.22, -0.36)):
        scene += placed(icons.coin(), x, y, 0.26)
    scene += placed(icons.stake(), -0.12, 0.18, 0.72, 0.0)
    scene += placed(icons.stake(), 0.12, 0.18, 0.72, 90.0)
    return scene


def chest_room():
    # the chest with a key on either side
    return (placed(icons.chest(), 0.0, -0.12, 0.62) + placed(icons.key(), -0.58, 0.62, 0.34, 20.0) +
            placed(icons.key(), 0.58, 0.62, 0.34, 160.0) + placed(icons.star_icon(), 0.0, 0.66, 0.22))


def daily_bonus():
    # a gift under three stars
    scene = placed(icons.gift(), 0.0, -0.2, 0.66)
    for x, y, r in ((-0.55, 0.62, 0.2), (0.0, 0.78, 0.24), (0.55, 0.62, 0.2)):
        scene += placed(icons.star_icon(), x, y, r)
    return scene


PICTURES = {"ad_shop": shop, "ad_chest": chest_room, "ad_daily": daily_bonus}
SIZE = 256


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "ui", "icons")
    os.makedirs(out, exist_ok=True)
    for name, make in sorted(PICTURES.items()):
        icons.write_png(os.path.join(out, name + ".png"), SIZE, SIZE, icons.render(make(), SIZE, SIZE))
    print("wrote %d house-ad pictures to %s" % (len(PICTURES), os.path.normpath(out)))


if __name__ == "__main__":
    main()
