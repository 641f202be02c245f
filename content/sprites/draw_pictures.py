#!/usr/bin/env python3
"""Draws the flat pictures of the buff offer and the settings page as PNGs under assets/Texture/.

The pictures are kept in the repository; run this again after changing one:

    python3 content/sprites/draw_pictures.py

Only Python's standard library is used. Each picture is a list of filled shapes drawn in order,
sampled 4 x 4 times per pixel so the edges are smooth.
"""

import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

ORANGE = "#FF6800"
GOLD = "#FBF130"
RED = "#E5484D"
GREEN = "#30A46C"
CYAN = "#3DD6F5"
TEXT = "#F2F4F7"
MUTED = "#98A2B3"
PANEL = "#1D2939"
LINE = "#344054"
GREY = "#A6A6A6"


def rgba(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), alpha)


# --- shapes: each is a function (x, y) -> True inside -------------------------------------------


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width, keep=lambda a: True):
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        return abs(d - r) <= width / 2 and keep(math.degrees(math.atan2(y - cy, x - cx)))

    return inside


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r

    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (ax, ay), (bx, by) = points[i], points[(i + 1) % n]
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    return inside


def segment(ax, ay, bx, by, width):
    def inside(x, y):
        dx, dy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
        return math.hypot(x - (ax + t * dx), y - (ay + t * dy)) <= width / 2

    return inside


def polyline(points, width):
    parts = [segment(*points[i], *points[i + 1], width) for i in range(len(points) - 1)]
    return lambda x, y: any(p(x, y) for p in parts)


def outline_of(outer, inner):
    return lambda x, y: outer(x, y) and not inner(x, y)


# --- drawing and PNG writing --------------------------------------------------------------------


def draw(width, height, layers, samples=4):
    """layers: list of (shape, (r, g, b, a)); later layers cover earlier ones."""
    pixels = bytearray()
    offsets = [(i + 0.5) / samples for i in range(samples)]
    for py in range(height):
        pixels.append(0)  # PNG filter: none
        for px in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    x, y = px + ox, py + oy
                    colour = None
                    for shape, c in reversed(layers):
                        if shape(x, y):
                            colour = c
                            break
                    if colour:
                        a = colour[3]
                        acc[0] += colour[0] * a
                        acc[1] += colour[1] * a
                        acc[2] += colour[2] * a
                        acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if alpha > 0:
                pixels += bytes(
                    (
                        round(acc[0] / acc[3]),
                        round(acc[1] / acc[3]),
                        round(acc[2] / acc[3]),
                        round(alpha * 255),
                    )
                )
            else:
                pixels += b"\x00\x00\x00\x00"
    return bytes(pixels)


def write_png(path, width, height, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def save(name, width, height, layers):
    path = os.path.join(ROOT, "assets", name + ".png")
    write_png(path, width, height, draw(width, height, layers))
    print("wrote", os.path.relpath(path, ROOT))


# --- the buff icons (128 x 128) -----------------------------------------------------------------


def buff_icons():
    # ATK: two upright rounds side by side, each with its tip, body and darker case rim.
    def round_at(cx, top):
        return [
            (circle(cx, top + 17, 17), rgba(ORANGE)),
            (rounded_rect(cx - 17, top + 17, cx + 17, top + 74, 3), rgba(ORANGE)),
            (rounded_rect(cx - 11, top + 10, cx - 5, top + 68, 3), rgba("#FF9A4D")),
            (rounded_rect(cx - 21, top + 70, cx + 21, top + 84, 4), rgba("#C24F00")),
        ]

    save("Texture/Common/atkAddSprite", 128, 128, round_at(42, 30) + round_at(86, 14))
    # MaxHp: a heart with a plus.
    heart = [circle(44, 50, 25), circle(84, 50, 25), polygon([(21, 58), (107, 58), (64, 112)])]
    save(
        "Texture/Common/Hp",
        128,
        128,
        [(lambda x, y: any(s(x, y) for s in heart), rgba(RED)),
         (rounded_rect(57, 42, 71, 86, 3), rgba(TEXT)),
         (rounded_rect(42, 57, 86, 71, 3), rgba(TEXT))],
    )
    # ATK SPD: two chevrons, fast forward.
    save(
        "Texture/Common/speed",
        128,
        128,
        [(polyline([(28, 30), (58, 64), (28, 98)], 18), rgba(CYAN)),
         (polyline([(64, 30), (94, 64), (64, 98)], 18), rgba(CYAN))],
    )
    # CRIT: a burst with a hot centre.
    star = []
    for i in range(16):
        a = math.radians(i * 22.5 - 90)
        r = 58 if i % 2 == 0 else 32
        star.append((64 + r * math.cos(a), 64 + r * math.sin(a)))
    save("Texture/Common/baoji", 128, 128, [(polygon(star), rgba(GOLD)), (circle(64, 64, 15), rgba(ORANGE))])
    # DEF: a shield with a lighter inner face.
    outer = [(22, 24), (64, 12), (106, 24), (106, 62), (97, 86), (82, 102), (64, 116), (46, 102), (31, 86), (22, 62)]
    inner = [(64 + (x - 64) * 0.72, 62 + (y - 62) * 0.72) for x, y in outer]
    save("Texture/Common/def", 128, 128, [(polygon(outer), rgba(GREEN)), (polygon(inner), rgba("#45C28A"))])


# --- the settings items -------------------------------------------------------------------------


def slash():
    return segment(14, 14, 82, 82, 9), rgba(RED)


def note(colour):
    return [
        (circle(30, 72, 13), colour),
        (circle(70, 64, 13), colour),
        (rounded_rect(37, 22, 44, 72, 1), colour),
        (rounded_rect(77, 14, 84, 64, 1), colour),
        (polygon([(37, 22), (84, 12), (84, 25), (37, 35)]), colour),
    ]


def speaker(colour):
    return [
        (rounded_rect(10, 34, 32, 62, 3), colour),
        (polygon([(28, 36), (54, 14), (54, 82), (28, 60)]), colour),
    ]


def phone(colour):
    return [
        (rounded_rect(32, 12, 64, 84, 7), colour),
        (rounded_rect(37, 20, 59, 70, 2), rgba(PANEL)),
        (circle(48, 77, 3), rgba(PANEL)),
    ]


def setting_items():
    orange, grey = rgba(ORANGE), rgba(GREY)
    save("Texture/Setting/backgroundmusic1", 96, 96, note(orange))
    save("Texture/Setting/backgroundmusic2", 96, 96, note(grey) + [slash()])
    waves = [
        (ring(54, 48, 18, 6, lambda a: abs(a) < 55), orange),
        (ring(54, 48, 32, 6, lambda a: abs(a) < 50), orange),
    ]
    save("Texture/Setting/effectmusic1", 96, 96, speaker(orange) + waves)
    save("Texture/Setting/effectmusic2", 96, 96, speaker(grey) + [slash()])
    buzz = [
        (segment(20, 32, 20, 64, 5), orange),
        (segment(11, 40, 11, 56, 5), orange),
        (segment(76, 32, 76, 64, 5), orange),
        (segment(85, 40, 85, 56, 5), orange),
    ]
    save("Texture/Setting/shake1", 96, 96, phone(orange) + buzz)
    save("Texture/Setting/shake2", 96, 96, phone(grey) + [slash()])

    # The item's background: a panel with the switch drawn at its right end, lit green with the
    # knob on the right when on, grey with the knob on the left when off.
    w, h = 600, 132
    body = rounded_rect(0, 0, w, h, 16)
    save(
        "Texture/Setting/settingBg1",
        w,
        h,
        [
            (body, rgba(ORANGE)),
            (rounded_rect(3, 3, w - 3, h - 3, 13), rgba(PANEL)),
            (rounded_rect(462, 40, 566, 92, 26), rgba(GREEN)),
            (circle(540, 66, 20), rgba(TEXT)),
        ],
    )
    save(
        "Texture/Setting/settingBg2",
        w,
        h,
        [
            (body, rgba(LINE)),
            (rounded_rect(2, 2, w - 2, h - 2, 14), rgba("#151D2B")),
            (rounded_rect(462, 40, 566, 92, 26), rgba(LINE)),
            (circle(488, 66, 20), rgba(MUTED)),
        ],
    )


if __name__ == "__main__":
    buff_icons()
    setting_items()
