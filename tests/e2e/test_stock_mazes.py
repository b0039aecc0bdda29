"""The fifty stock mazes: the maze editor's check passes every one of them,
they are what their readable designs give, and installing the programs puts
them in the share directory."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from terminal import BUILD, SOURCE  # noqa: E402

MAZES = pathlib.Path(SOURCE) / "mazes"
WALLPLAN = os.path.join(BUILD, "wallplan")
STOCK = [f"MAZE.{number}" for number in range(1, 51)]


def run(args, cwd):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True,
                          encoding="utf-8", errors="replace", timeout=120)


class StockMazes(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.addCleanup(self.directory.cleanup)
        self.door = pathlib.Path(self.directory.name)

    def test_wallplan_check_passes_all_fifty(self):
        for name in STOCK:
            shutil.copy(MAZES / name, self.door / name)
        result = run([WALLPLAN, "--check", *STOCK], self.door)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        verdicts = {line.split(":")[0]: line for line in result.stdout.splitlines()
                    if line.startswith("MAZE.")}
        for name in STOCK:
            self.assertTrue(verdicts.get(name, "").endswith("good"), result.stdout)
        # The first is the default maze: 301 dots.
        first = [line for line in result.stdout.splitlines() if re.search(r"MAZE\.1\b", line)]
        self.assertTrue(first and "301" in first[0], result.stdout)

    def test_wallplan_check_finds_a_spoilt_stock_maze(self):
        # Walling in the player's start leaves every dot out of reach.
        lines = (MAZES / "MAZE.7").read_bytes().split(b"\r\n")
        for row, line in enumerate(lines):
            column = line.find(b"\x10")
            if column >= 0:
                break
        spoilt = [bytearray(line) for line in lines]
        for r, c in ((row - 1, column), (row + 1, column), (row, column - 1),
                     (row, column + 1)):
            spoilt[r][c % 40] = 0xB0
        (self.door / "MAZE.7").write_bytes(b"\r\n".join(bytes(line) for line in spoilt))
        # The mazes before them are there too, so the door plays both.
        for number in (1, 2, 3, 4, 5, 6, 8):
            shutil.copy(MAZES / f"MAZE.{number}", self.door / f"MAZE.{number}")
        result = run([WALLPLAN, "--check", "MAZE.7", "MAZE.8"], self.door)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("the player can never reach", result.stdout)
        self.assertRegex(result.stdout, r"MAZE\.8: .*good")
        self.assertNotRegex(result.stdout, r"MAZE\.7: .*good")

    def test_the_mazes_are_what_their_designs_give(self):
        result = run([sys.executable, os.path.join(SOURCE, "tools", "make-mazes"), "--check"],
                     SOURCE)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_install_puts_the_mazes_in_the_share_directory(self):
        prefix = self.door / "prefix"
        result = run(["cmake", "--install", BUILD, "--prefix", str(prefix)], self.door)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        installed = prefix / "share" / "nibblet" / "mazes"
        self.assertEqual(sorted(p.name for p in installed.iterdir()), sorted(STOCK))
        for name in STOCK:
            self.assertEqual((installed / name).read_bytes(), (MAZES / name).read_bytes())


if __name__ == "__main__":
    unittest.main()
