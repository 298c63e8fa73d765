#!/usr/bin/env python3
"""The demo content generator: stable bytes, digests that match, the layout the
client reads."""
import hashlib
import io
import json
import os
import struct
import sys
import tempfile
import unittest
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "demo"))
import make_demo  # noqa: E402

STAND_IN_EXE = b"MZ" + bytes(range(256)) * 4

# scenario -> client version, then per product: version, year (None: no year)
EXPECTED = {
    "v1": ("1.1.1", {"ORBIT001": ("1.0", "2019"), "MAZE0002": ("2.3", "2021"), "NOTES003": ("0.9", None)}),
    "update": ("1.1.1", {"ORBIT001": ("1.1", "2019"), "MAZE0002": ("2.3", "2021"), "NOTES003": ("0.9", None)}),
    "client": ("1.2.0", {"ORBIT001": ("1.0", "2019"), "MAZE0002": ("2.3", "2021"), "NOTES003": ("0.9", None)}),
}


def digests(root):
    result = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                result[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return result


def read(path):
    with open(path, "rb") as f:
        return f.read()


def decode_png(data):
    """(width, height, RGB rows) of an 8-bit RGB PNG without interlace; checks
    every chunk's CRC and every row's filter byte on the way."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
    pos, chunks = 8, []
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc, = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        assert zlib.crc32(kind + body) == crc, "bad CRC in %r" % kind
        chunks.append((kind, body))
        pos += 12 + length
    assert chunks[0][0] == b"IHDR" and chunks[-1][0] == b"IEND"
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    assert (depth, colour, interlace) == (8, 2, 0)
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = 1 + width * 3
    assert len(raw) == stride * height
    assert all(raw[y * stride] == 0 for y in range(height))
    return width, height, [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]


class GeneratorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        exe = os.path.join(cls.work.name, "sample.exe")
        with open(exe, "wb") as f:
            f.write(STAND_IN_EXE)
        cls.first = os.path.join(cls.work.name, "first")
        cls.second = os.path.join(cls.work.name, "second")
        for out in (cls.first, cls.second):
            make_demo.main(["--product-exe", exe, out])
        # A stale file of an earlier run must not survive a new one.
        stale = os.path.join(cls.second, "scenarios", "v1", "download", "OLD00009")
        with open(stale, "wb") as f:
            f.write(b"old")
        make_demo.main(["--product-exe", exe, cls.second])

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def scenario(self, name):
        return os.path.join(self.first, "scenarios", name)

    def catalogue(self, name):
        return json.loads(read(os.path.join(self.scenario(name), "download", make_demo.CATALOGUE_NAME)))

    def test_regenerating_gives_the_same_bytes(self):
        first = digests(self.first)
        self.assertEqual(first, digests(self.second))
        self.assertEqual(sorted(os.listdir(os.path.join(self.first, "scenarios"))), ["client", "update", "v1"])

    def test_each_scenario_is_a_complete_served_tree(self):
        for name in EXPECTED:
            with self.subTest(scenario=name):
                self.assertEqual(sorted(digests(self.scenario(name))), sorted([
                    "download/Rb7qLmW2", "download/Kx4pTn9D", "download/kandrel", "faults.json",
                    "download/ORBIT001", "download/MAZE0002", "download/NOTES003",
                    "store/ORBIT001", "store/MAZE0002", "store/NOTES003"]))

    def test_catalogue_digests_match_the_served_files(self):
        for name in EXPECTED:
            with self.subTest(scenario=name):
                root = self.scenario(name)
                catalogue = self.catalogue(name)
                self.assertEqual(catalogue["zip"],
                                 hashlib.md5(read(os.path.join(root, "download", "Kx4pTn9D"))).hexdigest())
                for app in catalogue["apps"]:
                    self.assertEqual(app["md5"],
                                     hashlib.md5(read(os.path.join(root, "download", app["id"]))).hexdigest())

    def test_catalogue_text_has_tabs_crlf_and_only_string_values(self):
        for name, (client_version, products) in EXPECTED.items():
            with self.subTest(scenario=name):
                data = read(os.path.join(self.scenario(name), "download", make_demo.CATALOGUE_NAME))
                self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
                self.assertNotIn(b"  ", data)
                self.assertTrue(data.startswith(b"{\r\n\t\"version\": "))
                catalogue = json.loads(data)
                self.assertEqual(list(catalogue), ["version", "zip", "apps"])
                self.assertEqual(catalogue["version"], client_version)
                self.assertRegex(catalogue["zip"], "^[0-9a-f]{32}$")
                self.assertEqual([app["id"] for app in catalogue["apps"]], list(products))
                for app in catalogue["apps"]:
                    version, year = products[app["id"]]
                    self.assertTrue(all(isinstance(value, str) for value in app.values()), app)
                    self.assertEqual(app["version"], version)
                    self.assertEqual(app.get("year"), year)
                    self.assertRegex(app["md5"], "^[0-9a-f]{32}$")
                    self.assertTrue(app["exe"].endswith(".exe"))

    def test_product_archives_carry_the_program_under_its_catalogue_name(self):
        for name, (_, products) in EXPECTED.items():
            for app in self.catalogue(name)["apps"]:
                with self.subTest(scenario=name, product=app["id"]):
                    version = products[app["id"]][0]
                    with zipfile.ZipFile(os.path.join(self.scenario(name), "download", app["id"])) as archive:
                        names = archive.namelist()
                        self.assertEqual(archive.read(app["exe"]), STAND_IN_EXE)
                        self.assertEqual(archive.read("product.txt"),
                                         ("name=%s\r\nversion=%s\r\n" % (app["name"], version)).encode())
                        self.assertIn("readme-%s.txt" % version, names)
                        self.assertEqual(len([n for n in names if n.startswith("readme")]), 1)
                        self.assertIn("data/levels.txt", names)
                        for info in archive.infolist():
                            self.assertEqual(info.date_time, make_demo.ENTRY_DATE)
                        assets = archive.getinfo("assets.dat").file_size
                        if app["id"] == "ORBIT001":
                            self.assertEqual(assets, 8 << 20)
                        else:
                            self.assertLess(assets, 1 << 20)
                        self.assertEqual(archive.testzip(), None)

    def test_only_the_updated_product_ships_a_save_holding_zero(self):
        for name in EXPECTED:
            for app in self.catalogue(name)["apps"]:
                with self.subTest(scenario=name, product=app["id"]):
                    with zipfile.ZipFile(os.path.join(self.scenario(name), "download", app["id"])) as archive:
                        if name == "update" and app["id"] == "ORBIT001":
                            self.assertEqual(archive.read("progress.sav"), b"0\r\n")
                            self.assertNotIn("readme-1.0.txt", archive.namelist())
                        else:
                            self.assertNotIn("progress.sav", archive.namelist())

    def test_thumbnails_are_named_by_id_and_decode(self):
        for name in EXPECTED:
            with self.subTest(scenario=name):
                ids = [app["id"] for app in self.catalogue(name)["apps"]]
                with zipfile.ZipFile(os.path.join(self.scenario(name), "download", "Kx4pTn9D")) as archive:
                    self.assertEqual(archive.namelist(), [i + ".png" for i in ids])
                    for entry in archive.namelist():
                        width, height, rows = decode_png(archive.read(entry))
                        self.assertEqual((width, height), (225, 300))
                        colours = {bytes(row[x:x + 3]) for row in rows for x in range(0, len(row), 3)}
                        # The field's shades, the shape, the initial and its shadow.
                        self.assertIn(bytes(make_demo.INITIAL_COLOUR), colours)
                        self.assertIn(bytes(make_demo.SHADOW_COLOUR), colours)
                        self.assertGreater(len(colours), 10)

    def test_thumbnails_differ_between_products(self):
        with zipfile.ZipFile(os.path.join(self.scenario("v1"), "download", "Kx4pTn9D")) as archive:
            images = [archive.read(entry) for entry in archive.namelist()]
        self.assertEqual(len(set(images)), len(images))

    def test_pages_name_what_they_describe(self):
        for name, (client_version, _) in EXPECTED.items():
            with self.subTest(scenario=name):
                root = self.scenario(name)
                self.assertIn(("Tavrik Kandrel " + client_version).encode(),
                              read(os.path.join(root, "download", "kandrel")))
                for app in self.catalogue(name)["apps"]:
                    page = read(os.path.join(root, "store", app["id"]))
                    self.assertIn(app["name"].encode(), page)
                    self.assertIn(("Version %s." % app["version"]).encode(), page)

    def test_product_downloads_are_throttled(self):
        faults = json.loads(read(os.path.join(self.scenario("v1"), "faults.json")))
        self.assertEqual(sorted(faults), ["MAZE0002", "NOTES003", "ORBIT001"])
        for value in faults.values():
            self.assertRegex(value, "^rate:[1-9][0-9]*$")


if __name__ == "__main__":
    unittest.main()
