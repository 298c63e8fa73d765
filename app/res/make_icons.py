#!/usr/bin/env python3
"""Draws the client's images: the toolbar pictograms, the update badge, the
window icon (PNG) and the program icon (kandrel.ico).

Standard library only and fully deterministic: every picture is a list of
shapes in a 32 x 32 design grid, rasterised with 4 x 4 samples per pixel and
written as 8-bit RGBA PNG. Run it from anywhere; it writes next to itself:

    python3 app/res/make_icons.py

The images are committed; the build only reads them (kandrel.rc).
"""

import os
import struct
import zlib

SAMPLES = 4  # per axis and pixel

GLYPH = (230, 230, 230)  # pictograms on the toolbar's dark background
PLAY = (110, 200, 110)
INSTALL = (90, 170, 240)
BADGE = (240, 150, 30)
BRAND = (47, 127, 216)
WHITE = (255, 255, 255)
DARK = (40, 40, 40)


# --- Shapes: predicates over design coordinates -----------------------------

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, outer, inner):
    return lambda x, y: inner * inner < (x - cx) ** 2 + (y - cy) ** 2 <= outer * outer


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        nx = min(max(x, x0 + r), x1 - r)
        ny = min(max(y, y0 + r), y1 - r)
        return (x - nx) ** 2 + (y - ny) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def line(x0, y0, x1, y1, width):
    """A segment with round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy
    half2 = (width / 2) ** 2

    def inside(x, y):
        t = ((x - x0) * dx + (y - y0) * dy) / length2
        t = min(max(t, 0.0), 1.0)
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= half2
    return inside


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def either(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


# --- Rasteriser ---------------------------------------------------------------

ERASE = None  # a layer colour that clears what lies below


def render(layers, size):
    """RGBA rows of a size x size picture of the layers (shape, colour) drawn in
    order over a transparent ground; the design grid of 32 units spans it."""
    scale = 32.0 / size
    step = 1.0 / SAMPLES
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            red = green = blue = alpha = 0
            for sy in range(SAMPLES):
                y = (py + (sy + 0.5) * step) * scale
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) * step) * scale
                    colour = None
                    for shape, layer_colour in layers:
                        if shape(x, y):
                            colour = layer_colour
                    if colour is not None:
                        red += colour[0]
                        green += colour[1]
                        blue += colour[2]
                        alpha += 1
            if alpha:
                row += bytes((
                    (red + alpha // 2) // alpha,
                    (green + alpha // 2) // alpha,
                    (blue + alpha // 2) // alpha,
                    (alpha * 255 + SAMPLES * SAMPLES // 2) // (SAMPLES * SAMPLES),
                ))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


# --- Pictures -----------------------------------------------------------------

def play():
    return [(polygon([(10, 5), (27, 16), (10, 27)]), PLAY)]


def details():
    return [
        (ring(16, 16, 13.5, 11), GLYPH),
        (circle(16, 10, 2.2), GLYPH),
        (rounded_rect(14.2, 13.5, 17.8, 23.5, 1), GLYPH),
    ]


def install():
    tray = either(rect(4, 23, 28, 27), rect(4, 17, 8, 27), rect(24, 17, 28, 27))
    arrow = either(rect(14, 3, 18, 13), polygon([(8.5, 12), (23.5, 12), (16, 20.5)]))
    return [(tray, GLYPH), (arrow, INSTALL)]


def uninstall():
    layers = [
        (rounded_rect(6, 6.5, 26, 9.5, 1), GLYPH),
        (rounded_rect(12.5, 3.5, 19.5, 7.5, 1), GLYPH),
        (rect(14.5, 5.2, 17.5, 6.5), ERASE),
        (polygon([(8, 11), (24, 11), (22.5, 28.5), (9.5, 28.5)]), GLYPH),
    ]
    for x in (12.5, 16, 19.5):
        layers.append((rounded_rect(x - 0.9, 14, x + 0.9, 25.5, 0.9), ERASE))
    return layers


def location():
    back = polygon([(3, 6), (12, 6), (15, 9), (29, 9), (29, 27), (3, 27)])
    front = polygon([(7, 13), (31, 13), (27, 27), (3, 27)])
    return [
        (back, GLYPH),
        (polygon([(6.2, 11.4), (32.6, 11.4), (28, 28), (1.6, 28)]), ERASE),
        (front, GLYPH),
    ]


def hide():
    # An almond between two arcs, its outline, a pupil, and a slash across it.
    almond = both(circle(16, 25, 16), circle(16, 7, 16))
    inner = both(circle(16, 28.2, 16), circle(16, 3.8, 16))
    slash = line(5.5, 27, 26.5, 5, 2.8)
    gap = line(5.5, 27, 26.5, 5, 5.6)
    return [
        (almond, GLYPH),
        (inner, ERASE),
        (circle(16, 16, 3.4), GLYPH),
        (gap, ERASE),
        (slash, GLYPH),
    ]


def download():
    cloud = either(circle(10.5, 17, 6), circle(18, 12.5, 8.5), circle(24.5, 17.5, 5.5),
                   rounded_rect(6, 15, 28, 23, 4))
    arrow = either(rect(14.5, 11, 17.5, 22), polygon([(10, 20), (22, 20), (16, 28.5)]))
    arrow_gap = either(rect(12.5, 9, 19.5, 22), polygon([(6.5, 18), (25.5, 18), (16, 31.5)]))
    return [(cloud, GLYPH), (arrow_gap, ERASE), (arrow, INSTALL)]


def badge():
    arrow = either(rect(14, 12, 18, 24), polygon([(8.5, 14.5), (23.5, 14.5), (16, 6.5)]))
    return [(circle(16, 16, 15.5), DARK), (circle(16, 16, 13.5), BADGE), (arrow, WHITE)]


def window_icon():
    mark = either(rect(9, 7, 13.5, 25),
                  line(13, 17, 22, 8.5, 4.5),
                  line(15.5, 14.5, 23, 24, 4.5))
    return [(rounded_rect(1, 1, 31, 31, 6), BRAND), (mark, WHITE)]


# --- File formats ---------------------------------------------------------------

def png_bytes(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    height = len(rows)
    width = len(rows[0]) // 4
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_bytes(pictures):
    """An icon file of 32-bit DIB images (BGRA bottom-up, then the AND mask)."""
    images = []
    for rows in pictures:
        size = len(rows)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = b"".join(
            bytes(b for px in range(size) for b in (row[px * 4 + 2], row[px * 4 + 1], row[px * 4], row[px * 4 + 3]))
            for row in reversed(rows))
        mask_stride = ((size + 31) // 32) * 4
        mask = bytearray()
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for px in range(size):
                if row[px * 4 + 3] == 0:
                    bits[px // 8] |= 0x80 >> (px % 8)
            mask += bits
        images.append((size, header + colour + bytes(mask)))
    offset = 6 + 16 * len(images)
    directory = struct.pack("<HHH", 0, 1, len(images))
    for size, data in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return directory + b"".join(data for _, data in images)


# Resource file name and picture of every PNG; sizes in pixels.
PNGS = [
    ("window.png", window_icon, 32),
    ("play.png", play, 32),
    ("install.png", install, 32),
    ("uninstall.png", uninstall, 32),
    ("details.png", details, 32),
    ("hide.png", hide, 32),
    ("download.png", download, 32),
    ("badge.png", badge, 32),
    ("location.png", location, 32),
]
ICON_SIZES = [16, 32, 48]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, picture, size in PNGS:
        with open(os.path.join(here, name), "wb") as out:
            out.write(png_bytes(render(picture(), size)))
    with open(os.path.join(here, "kandrel.ico"), "wb") as out:
        out.write(ico_bytes([render(window_icon(), size) for size in ICON_SIZES]))


if __name__ == "__main__":
    main()
