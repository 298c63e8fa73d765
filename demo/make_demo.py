#!/usr/bin/env python3
"""Makes the demo download service's content.

    make_demo.py --product-exe SAMPLE.exe OUTDIR

writes one complete served tree per scenario under OUTDIR/scenarios/:

  v1/       the first publication: Orbit 1.0, Maze Runner 2.3, Notes Lite 0.9
  update/   as v1, with Orbit 1.1 (new product.txt, readme-1.1.txt instead of
            readme-1.0.txt, a shipped progress.sav holding 0)
  client/   as v1, but the catalogue names a newer client (1.2.0)

Each tree holds, as the download service serves them:

  download/Rb7qLmW2   the catalogue (db.jsn): TAB indentation, CR LF line ends,
                      every value a JSON string
  download/Kx4pTn9D   the thumbnail archive (db.zip): ID.png, 225 x 300 each
  download/ID         each product's archive: the sample product under the
                      catalogue's "exe" name, product.txt, a readme, assets.dat
                      and a data folder
  store/ID            each product's page
  download/kandrel    the page of the newest client
  faults.json         throttles the product downloads, so that an install
                      shows its progress for a few seconds

Only the standard library is used and every byte is fixed (archive dates,
attributes, compression, images), so the digests come out the same on every
run with the same zlib.
"""
import argparse
import hashlib
import json
import os
import shutil
import struct
import sys
import zipfile
import zlib

CATALOGUE_NAME = "Rb7qLmW2"
THUMBNAILS_NAME = "Kx4pTn9D"
NEWEST_CLIENT_NAME = "kandrel"
CLIENT_VERSION = "1.1.1"
NEWER_CLIENT_VERSION = "1.2.0"

THUMB_WIDTH = 225
THUMB_HEIGHT = 300
ENTRY_DATE = (2024, 1, 1, 12, 0, 0)
# Product downloads go at this many bytes per second: Orbit's 8 MB then take
# about four seconds.
DOWNLOAD_RATE = 2000000


class Product:
    def __init__(self, id, name, version, year, folder, exe, assets_size, colours, shape):
        self.id = id
        self.name = name
        self.version = version
        self.year = year
        self.folder = folder
        self.exe = exe
        self.assets_size = assets_size
        self.colours = colours
        self.shape = shape
        self.ships_save = False

    def updated(self, version):
        product = Product(self.id, self.name, version, self.year, self.folder, self.exe, self.assets_size,
                          self.colours, self.shape)
        product.ships_save = True
        return product


PRODUCTS = [
    Product("ORBIT001", "Orbit", "1.0", "2019", "Orbit", "Orbit.exe", 8 << 20,
            ((18, 32, 84), (60, 110, 190), (250, 160, 40)), "circle"),
    Product("MAZE0002", "Maze Runner", "2.3", "2021", "Maze Runner", "MazeRunner.exe", 96 << 10,
            ((20, 70, 40), (90, 170, 90), (240, 220, 80)), "square"),
    Product("NOTES003", "Notes Lite", "0.9", None, "Notes Lite", "NotesLite.exe", 12 << 10,
            ((90, 30, 60), (200, 90, 110), (250, 235, 215)), "triangle"),
]


def scenarios():
    """(name, client version, products) of every scenario."""
    orbit_updated = [p.updated("1.1") if p.id == "ORBIT001" else p for p in PRODUCTS]
    return [
        ("v1", CLIENT_VERSION, PRODUCTS),
        ("update", CLIENT_VERSION, orbit_updated),
        ("client", NEWER_CLIENT_VERSION, PRODUCTS),
    ]


# --- Thumbnails ---------------------------------------------------------------

# 5 x 7 capitals and digits, enough for any product's initial.
FONT = {
    "A": (".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "B": ("####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."),
    "C": (".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."),
    "D": ("####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."),
    "E": ("#####", "#....", "#....", "####.", "#....", "#....", "#####"),
    "F": ("#####", "#....", "#....", "####.", "#....", "#....", "#...."),
    "G": (".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"),
    "H": ("#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"),
    "I": (".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."),
    "J": ("..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."),
    "K": ("#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"),
    "L": ("#....", "#....", "#....", "#....", "#....", "#....", "#####"),
    "M": ("#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"),
    "N": ("#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"),
    "O": (".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "P": ("####.", "#...#", "#...#", "####.", "#....", "#....", "#...."),
    "Q": (".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"),
    "R": ("####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"),
    "S": (".####", "#....", "#....", ".###.", "....#", "....#", "####."),
    "T": ("#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."),
    "U": ("#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."),
    "V": ("#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."),
    "W": ("#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."),
    "X": ("#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"),
    "Y": ("#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."),
    "Z": ("#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"),
    "0": (".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."),
    "1": ("..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."),
    "2": (".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"),
    "3": ("#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."),
    "4": ("...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."),
    "5": ("#####", "#....", "####.", "....#", "....#", "#...#", ".###."),
    "6": ("..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."),
    "7": ("#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."),
    "8": (".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."),
    "9": (".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."),
    "?": (".###.", "#...#", "....#", "...#.", "..#..", ".....", "..#.."),
}
GLYPH_SCALE = 12
INITIAL_COLOUR = (255, 255, 255)
SHADOW_COLOUR = (24, 24, 24)


def in_shape(shape, dx, dy, radius):
    """Whether the point (dx, dy) from the shape's centre lies inside it."""
    if shape == "circle":
        return dx * dx + dy * dy <= radius * radius
    if shape == "square":
        return abs(dx) <= radius * 4 // 5 and abs(dy) <= radius * 4 // 5
    # A triangle standing on its base: as wide as the distance from its apex.
    top = -radius
    return top <= dy <= radius * 3 // 4 and 2 * abs(dx) <= (dy - top) * 6 // 5


def thumbnail_pixels(product):
    """RGB rows of the product's thumbnail: a colour field, a shape, the initial."""
    top, bottom, accent = product.colours
    cx, cy, radius = THUMB_WIDTH // 2, THUMB_HEIGHT * 2 // 5, 84
    pixels = bytearray()
    for y in range(THUMB_HEIGHT):
        field = tuple(top[c] + (bottom[c] - top[c]) * y // (THUMB_HEIGHT - 1) for c in range(3))
        for x in range(THUMB_WIDTH):
            colour = accent if in_shape(product.shape, x - cx, y - cy, radius) else field
            pixels += bytes(colour)

    glyph = FONT.get(product.name[:1].upper(), FONT["?"])
    left = cx - 5 * GLYPH_SCALE // 2
    upper = cy - 7 * GLYPH_SCALE // 2
    for offset, colour in ((4, SHADOW_COLOUR), (0, INITIAL_COLOUR)):
        for row, bits in enumerate(glyph):
            for column, bit in enumerate(bits):
                if bit != "#":
                    continue
                for y in range(upper + row * GLYPH_SCALE + offset, upper + (row + 1) * GLYPH_SCALE + offset):
                    start = (y * THUMB_WIDTH + left + column * GLYPH_SCALE + offset) * 3
                    pixels[start:start + GLYPH_SCALE * 3] = bytes(colour) * GLYPH_SCALE
    return pixels


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def encode_png(width, height, rgb):
    stride = width * 3
    raw = b"".join(b"\x00" + bytes(rgb[y * stride:(y + 1) * stride]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", zlib.compress(raw, 9)) +
            png_chunk(b"IEND", b""))


# --- Archives -----------------------------------------------------------------

def make_zip(path, entries):
    """Writes (name, bytes) entries with fixed dates and DOS attributes; data
    that would not shrink (PNG, random assets) is stored."""
    with zipfile.ZipFile(path, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=ENTRY_DATE)
            info.create_system = 0
            info.external_attr = 0x20
            incompressible = name.endswith(".png") or name == "assets.dat"
            info.compress_type = zipfile.ZIP_STORED if incompressible else zipfile.ZIP_DEFLATED
            archive.writestr(info, data, compresslevel=9 if not incompressible else None)


def crlf(lines):
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def product_entries(product, exe_bytes):
    readme = crlf([
        product.name + " " + product.version,
        "",
        "A sample product of the Kandrel demo download service.",
        "It counts its launches in progress.sav and logs them in launches.log.",
    ])
    levels = crlf(["level %d: %s" % (n, hashlib.sha1(("%s-%d" % (product.id, n)).encode()).hexdigest())
                   for n in range(1, 9)])
    # Random-looking bytes do not shrink, so the archive is as large as the
    # data and the download takes its time.
    assets = hashlib.shake_256(("%s %s assets" % (product.id, product.version)).encode()).digest(product.assets_size)
    entries = [
        (product.exe, exe_bytes),
        ("product.txt", crlf(["name=" + product.name, "version=" + product.version])),
        ("readme-%s.txt" % product.version, readme),
        ("assets.dat", assets),
        ("data/levels.txt", levels),
    ]
    if product.ships_save:
        entries.append(("progress.sav", b"0\r\n"))
    return entries


# --- Catalogue and pages --------------------------------------------------------

def catalogue_bytes(client_version, thumbnails_md5, products, product_md5):
    apps = []
    for product in products:
        entry = {"id": product.id, "name": product.name, "version": product.version}
        if product.year:
            entry["year"] = product.year
        entry.update({"folder": product.folder, "exe": product.exe, "md5": product_md5[product.id]})
        apps.append(entry)
    catalogue = {"version": client_version, "zip": thumbnails_md5, "apps": apps}
    return json.dumps(catalogue, indent="\t").replace("\n", "\r\n").encode("ascii")


def page(title, lines):
    body = "".join("<p>%s</p>\r\n" % line for line in lines)
    return ("<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>%s</title></head>\r\n"
            "<body><h1>%s</h1>\r\n%s</body></html>\r\n" % (title, title, body)).encode("ascii")


def store_page(product):
    made = ["Released in %s." % product.year] if product.year else []
    return page(product.name, made + ["Version %s." % product.version,
                                      "Install it from Tavrik Kandrel to play."])


def newest_client_page(client_version):
    return page("Tavrik Kandrel %s" % client_version,
                ["The newest client of this download service.",
                 "This demo service offers no installer for it."])


# --- Scenario trees -----------------------------------------------------------

def write_file(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def md5_of(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def write_scenario(root, client_version, products, exe_bytes):
    download = os.path.join(root, "download")
    os.makedirs(download)
    make_zip(os.path.join(download, THUMBNAILS_NAME),
             [(p.id + ".png", encode_png(THUMB_WIDTH, THUMB_HEIGHT, thumbnail_pixels(p))) for p in products])
    product_md5 = {}
    for product in products:
        path = os.path.join(download, product.id)
        make_zip(path, product_entries(product, exe_bytes))
        product_md5[product.id] = md5_of(path)
        write_file(os.path.join(root, "store", product.id), store_page(product))
    write_file(os.path.join(download, CATALOGUE_NAME),
               catalogue_bytes(client_version, md5_of(os.path.join(download, THUMBNAILS_NAME)), products,
                               product_md5))
    write_file(os.path.join(download, NEWEST_CLIENT_NAME), newest_client_page(client_version))
    faults = {p.id: "rate:%d" % DOWNLOAD_RATE for p in products}
    write_file(os.path.join(root, "faults.json"), json.dumps(faults, indent=1).encode("ascii") + b"\n")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--product-exe", required=True, help="the built sample product")
    parser.add_argument("outdir")
    args = parser.parse_args(argv)
    with open(args.product_exe, "rb") as f:
        exe_bytes = f.read()
    base = os.path.join(args.outdir, "scenarios")
    os.makedirs(base, exist_ok=True)
    for name, client_version, products in scenarios():
        # Made aside, then put in place whole: no stale file of an earlier run
        # survives, and a failed run leaves the previous tree.
        target = os.path.join(base, name)
        work = target + ".part"
        shutil.rmtree(work, ignore_errors=True)
        write_scenario(work, client_version, products, exe_bytes)
        shutil.rmtree(target, ignore_errors=True)
        os.rename(work, target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
