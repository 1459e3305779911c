"""The file that ships, and the build that makes it."""

import shutil
import struct
import subprocess
import tempfile
import unittest
from pathlib import Path

from machine import BUILD

SOURCE = Path(__file__).resolve().parents[2]
PACKAGE_SIZE = 1_688_362
KEY = "a1b2c3d4e5f60718293a4b5c6d7e8f90"


class TheFile(unittest.TestCase):
    image = (BUILD / "FprDriver.efi").read_bytes()

    def test_it_is_a_relocatable_driver_that_firmware_can_protect(self):
        (header,) = struct.unpack_from("<I", self.image, 0x3C)

        def field(layout, offset):
            return struct.unpack_from(layout, self.image, header + offset)[0]

        self.assertEqual(field("<H", 4), 0x8664)
        self.assertEqual(field("<H", 22) & 0x1, 0, "relocations are stripped")
        self.assertEqual(field("<H", 24), 0x20B, "not PE32+")
        self.assertEqual(field("<I", 56), 4096, "section alignment")
        self.assertEqual(field("<H", 92), 11, "not a boot-service driver")
        self.assertTrue(field("<H", 94) & 0x100, "not NX_COMPAT")
        self.assertEqual(field("<I", 148), 0, "has imports")
        self.assertGreater(field("<I", 180), 0, "has no relocations")

        writable, executable = 0x80000000, 0x20000000
        for number in range(field("<H", 6)):
            section = 24 + field("<H", 20) + 40 * number
            access = field("<I", section + 36) & (writable | executable)
            self.assertNotEqual(access, writable | executable)
            if field("<I", section + 8) >= PACKAGE_SIZE:
                self.assertEqual(access, 0, "the pictures are not read-only data")

    def test_it_fits_its_flash_budget(self):
        packed = subprocess.check_output(["xz", "--format=lzma"], input=self.image)
        self.assertLessEqual(len(self.image) - PACKAGE_SIZE, 16 * 1024)
        self.assertLessEqual(len(packed), 32 * 1024)


class TheBuild(unittest.TestCase):
    def checkout(self):
        directory = Path(self.enterContext(tempfile.TemporaryDirectory())) / "checkout"
        return shutil.copytree(
            SOURCE, directory, ignore=lambda at, _: {".git", "build"} if Path(at) == SOURCE else ()
        )

    def build(self, tree, *arguments, succeeds=True):
        run = subprocess.run(
            [tree / "scripts/build", *arguments],
            cwd="/",
            stdout=subprocess.PIPE,
            stderr=subprocess.STDOUT,
            text=True,
        )
        self.assertEqual(run.returncode == 0, succeeds, run.stdout)
        return run.stdout

    def driver(self, tree):
        return (tree / "build/firmware/FprDriver.efi").read_bytes()

    def test_the_key_alone_decides_the_bytes_and_is_never_shown(self):
        first, second = self.checkout(), self.checkout()
        output = self.build(first)
        self.assertIn("must set its own key", output)
        drawn = (first / "build/firmware/development.key").read_text()
        developed = self.driver(first)

        output += self.build(first, f"-DFPR_INFO_STORAGE_KEY={KEY}")
        self.assertTrue(self.driver(first) != developed)
        output += self.build(first, "-UFPR_INFO_STORAGE_KEY")
        self.assertTrue(self.driver(first) == developed, "the drawn key was not kept")

        output += self.build(second, f"-DFPR_INFO_STORAGE_KEY={drawn}")
        self.assertTrue(self.driver(second) == developed, "the build is not reproducible")
        self.assertNotIn(drawn[:8], output)
        self.assertNotIn(KEY[:8], output)

    def test_a_malformed_key_stops_it(self):
        tree = self.checkout()
        for key in ("", KEY[:31], KEY + "0", KEY[:31] + "g"):
            output = self.build(tree, f"-DFPR_INFO_STORAGE_KEY={key}", succeeds=False)
            self.assertIn("must be exactly 32 hex digits", output)
            self.assertNotIn(KEY[:8], output)

    def test_a_compiler_setting_is_refused_and_spoils_nothing(self):
        tree = self.checkout()
        setting = "-DCMAKE_CXX_COMPILER=g++"
        self.assertIn("first on the PATH", self.build(tree, setting, succeeds=False))
        self.build(tree, f"-DFPR_INFO_STORAGE_KEY={KEY}")
        built = self.driver(tree)

        self.assertIn("first on the PATH", self.build(tree, setting, succeeds=False))
        (tree / "build/firmware/FprDriver.efi").unlink()
        self.build(tree)
        self.assertTrue(self.driver(tree) == built, "the key was not kept")

    def test_a_picture_of_the_wrong_size_stops_it(self):
        tree = self.checkout()
        svg = tree / "images/art/success.svg"
        svg.write_text(svg.read_text().replace('width="701"', 'width="700"', 1))
        output = self.build(tree, succeeds=False)
        self.assertIn("success.svg is 700 x 200 pixels, but must be 701 x 200", output)
