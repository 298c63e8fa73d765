#!/usr/bin/env python3
"""scripts/demo.sh publish-update and client-update: the served folder becomes
the scenario, file by file, with the catalogue last."""
import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DEMO_SCRIPT = os.path.join(ROOT, "scripts", "demo.sh")


def files(root):
    return sorted(os.path.relpath(os.path.join(folder, name), root)
                  for folder, _, names in os.walk(root) for name in names)


class PublishTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.demo = os.path.join(self.work.name, "win", "demo")
        os.makedirs(os.path.join(self.demo, "sample_product"))
        with open(os.path.join(self.demo, "sample_product", "kandrel_sample_product.exe"), "wb") as f:
            f.write(b"MZ stand-in")
        self.served = os.path.join(self.demo, "served")

    def tearDown(self):
        self.work.cleanup()

    def demo_sh(self, command):
        environment = dict(os.environ, KANDREL_BUILD_DIR=self.work.name)
        return subprocess.run(["bash", DEMO_SCRIPT, command], env=environment, capture_output=True, text=True)

    def assert_serves(self, scenario):
        expected = os.path.join(self.demo, "scenarios", scenario)
        self.assertEqual(files(self.served), files(expected))
        for name in files(expected):
            self.assertTrue(filecmp.cmp(os.path.join(expected, name), os.path.join(self.served, name), shallow=False),
                            name)

    def test_served_folder_follows_each_published_scenario(self):
        # reset starts the demo over: the first scenario is served again.
        for command, scenario in (("publish-update", "update"), ("client-update", "client"), ("reset", "v1")):
            with self.subTest(command=command):
                result = self.demo_sh(command)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assert_serves(scenario)

    def test_stale_files_go_and_the_catalogue_changes_last(self):
        self.assertEqual(self.demo_sh("publish-update").returncode, 0)
        stale = os.path.join(self.served, "download", "OLD00009")
        with open(stale, "wb") as f:
            f.write(b"no longer published")
        result = self.demo_sh("client-update")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assert_serves("client")
        self.assertFalse(os.path.exists(stale))
        # Orbit's archive and page go back to 1.0 before the catalogue that
        # names them changes.
        written = {name: os.stat(os.path.join(self.served, name)).st_mtime_ns for name in files(self.served)}
        catalogue = written[os.path.join("download", "Rb7qLmW2")]
        self.assertEqual([name for name, time in written.items() if time > catalogue], [])

    def test_without_the_sample_product_nothing_is_served(self):
        os.remove(os.path.join(self.demo, "sample_product", "kandrel_sample_product.exe"))
        result = self.demo_sh("publish-update")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("sample product is not built", result.stderr)
        self.assertFalse(os.path.exists(self.served))

    def test_unknown_command_prints_the_usage(self):
        result = self.demo_sh("publish-everything")
        self.assertEqual(result.returncode, 2)
        self.assertIn("service-up", result.stderr)


if __name__ == "__main__":
    unittest.main()
