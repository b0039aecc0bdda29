"""The maze editor in a real terminal: a small maze is drawn with the keys,
saved, checked, and then played by the door."""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from terminal import BUILD, DOWN, END, ESC, F9, F10, HOME, LEFT, RIGHT, UP, Terminal  # noqa: E402

WALLPLAN = os.path.join(BUILD, "wallplan")
NIBBLET = os.path.join(BUILD, "nibblet")
F1 = "\x1bOP"
BLOCK, PLAYER, GHOST = b"\xb0", b"\x10", b"\xea"


class Wallplan(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = self.directory.name

    def tearDown(self):
        self.directory.cleanup()

    @staticmethod
    def through_pauses_to(term, needle, timeout=30.0):
        """Answers each pause with Enter until `needle` shows."""
        deadline = time.monotonic() + timeout
        while needle not in term.text():
            if time.monotonic() >= deadline:
                raise AssertionError(f"{needle!r} did not appear; screen:\n{term.text()}")
            term.pump(0.25)
            if "PAUSE" in term.text() and needle not in term.text():
                term.send("\r")

    def draw_and_save(self, number="1"):
        term = Terminal(WALLPLAN, [], self.path)
        term.wait_for("The Cast")
        self.assertEqual(term.row(1)[20:60], "░" * 40)
        # Row 2: the player, ten dots and the four ghosts.
        term.send(DOWN + F1 + " " * 10 + "<<<<")
        term.wait_for("►          ΩΩΩΩ", row=2)
        term.send(F10)
        term.wait_for("Enter maze number :", row=24)
        term.send(number + "\r")
        term.wait_for("Done!", row=24)
        term.wait_for(" " * 79, row=24)
        term.send(ESC)
        self.assertEqual(term.wait_exit(), 0)
        # The terminal is given back as it was.
        self.assertIn("\x1b[?1049l", term.raw[term.raw.rfind("\x1b[?1049h"):])

    def test_special_keys_arrive_as_the_pc_keyboard_gives_them(self):
        """The terminal's escape sequences become the PC's scan codes: End, PgDn,
        Home, PgUp and the cursor keys move, as every terminal family sends them;
        Alt-D is not a lone Esc (it places a blank, whose code its scan code
        shares); Del asks to clear; a lone Esc asks before it drops the changed
        maze."""
        term = Terminal(WALLPLAN, [], self.path)
        term.wait_for("The Cast")

        def cursor(expected):
            """The cursor once it is where it should be, or where it stays."""
            try:
                term.wait_until(lambda: term.cursor() == expected, f"the cursor at {expected}")
            except AssertionError:
                pass
            return term.cursor()

        for keys, expected in ((END, (60, 1)), ("\x1b[6~", (60, 23)), (HOME, (21, 23)),
                               ("\x1b[5~", (21, 1)), (RIGHT, (22, 1)), (LEFT, (21, 1)),
                               (LEFT, (60, 1)), (UP, (60, 23)),
                               # Other terminal families, whatever TERM says: VT220,
                               # the Linux console, tmux and PuTTY; xterm's normal
                               # cursor mode; rxvt. None of them is taken for Esc.
                               ("\x1b[1~", (21, 23)), ("\x1b[4~", (60, 23)),
                               ("\x1b[A", (60, 22)), ("\x1b[D", (59, 22)),
                               ("\x1b[7~", (21, 22)), ("\x1b[8~", (60, 22)),
                               ("\x1b[B", (60, 23)), ("\x1b[H", (21, 23)),
                               # F5, of no use here: swallowed whole.
                               ("\x1b[15~", (21, 23))):
            term.send(keys)
            self.assertEqual(cursor(expected), expected, repr(keys))
            self.assertTrue(term.child.isalive(), repr(keys))
        term.send(HOME + "\x1bd")
        self.assertEqual(cursor((22, 23)), (22, 23))
        self.assertEqual(term.row(23)[20], " ")
        self.assertTrue(term.child.isalive())
        term.send("\x1b[3~")
        term.wait_for("Clear Maze", row=24)
        term.send("n")
        term.wait_for(" " * 79, row=24)  # the question gone
        self.assertEqual(term.row(23)[20], " ")  # not cleared
        # The maze was changed and not saved: Esc asks first.
        term.send(ESC)
        term.wait_for("Maze not saved, quit anyway [y/N] :", row=24)
        term.send("n")
        term.wait_for(" " * 79, row=24)
        self.assertTrue(term.child.isalive())
        term.send(ESC)
        term.wait_for("quit anyway [y/N] :", row=24)
        term.send("y")
        self.assertEqual(term.wait_exit(), 0)

    def test_draw_save_check_and_play(self):
        self.draw_and_save()
        with open(os.path.join(self.path, "MAZE.1"), "rb") as maze:
            data = maze.read()
        self.assertEqual(len(data), 966)
        lines = data.split(b"\r\n")
        self.assertEqual(lines[0], BLOCK * 40)
        self.assertEqual(lines[1], PLAYER + b" " * 10 + GHOST * 4 + BLOCK * 25)
        self.assertEqual(lines[23], b"")

        check = subprocess.run([WALLPLAN, "--check"], cwd=self.path, capture_output=True,
                               text=True, timeout=20)
        self.assertEqual(check.returncode, 0, check.stdout)
        self.assertIn("MAZE.1: 14 dots; player (1,2); ghosts (12,2) (13,2) (14,2) (15,2); good",
                      check.stdout)

        with open(os.path.join(self.path, "door.cfg"), "w") as config:
            config.write("GAP\r\nC:\\BBS\r\n\r\n\r\n0\r\n")
        term = Terminal(NIBBLET, ["door.cfg", "/L"], self.path)
        term.wait_for("Please enter your name:")
        term.send("Ann Tester\r")
        self.through_pauses_to(term, "Play Nibblet")
        term.send("P")
        self.through_pauses_to(term, "Dots Left")
        # The door draws the saved maze: the player waiting at its start,
        # the ten dots and the four ghosts, and walls all around.
        term.wait_for("◄∙∙∙∙∙∙∙∙∙∙ΩΩΩΩ", row=2)
        self.assertEqual(term.row(1)[20:60], "█" * 40)
        self.assertIn("[   14     ]", term.row(4))
        # Off it goes to the right, eating dots.
        term.send("6")
        term.wait_until(lambda: re.search(r"\[\s+[1-9]\d*\s+\]", term.row(7)), "the score rising")
        self.assertNotIn("[   14     ]", term.row(4))
        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)

    def test_without_a_terminal_it_says_so(self):
        result = subprocess.run([WALLPLAN], cwd=self.path, stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=20)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("needs a terminal", result.stderr)

    def test_help_and_version(self):
        result = subprocess.run([WALLPLAN, "--help"], capture_output=True, text=True, timeout=20)
        self.assertEqual(result.returncode, 0)
        self.assertIn("--check", result.stdout)
        result = subprocess.run([WALLPLAN, "--version"], capture_output=True, text=True, timeout=20)
        self.assertEqual(result.returncode, 0)
        self.assertTrue(re.match(r"Wallplan v1\.0", result.stdout), result.stdout)
        result = subprocess.run([WALLPLAN, "--bogus"], capture_output=True, text=True, timeout=20)
        self.assertEqual(result.returncode, 2)

    def test_check_names_the_files_the_door_never_plays(self):
        # An empty answer saves MAZE.0, as it always did.
        self.draw_and_save("")
        with open(os.path.join(self.path, "MAZE.0"), "rb") as maze:
            data = maze.read()
        self.assertEqual(len(data), 966)
        # MAZE.1 is played; MAZE.3 comes after the missing MAZE.2.
        for name in ("MAZE.1", "MAZE.3"):
            with open(os.path.join(self.path, name), "wb") as maze:
                maze.write(data)
        check = subprocess.run([WALLPLAN, "--check"], cwd=self.path, capture_output=True,
                               text=True, timeout=20)
        self.assertEqual(check.returncode, 1, check.stdout)
        report = "14 dots; player (1,2); ghosts (12,2) (13,2) (14,2) (15,2)"
        self.assertIn(f"MAZE.0: {report}\n  - the door never plays this file: the door plays "
                      "from MAZE.1 on, never MAZE.0\n", check.stdout)
        self.assertIn(f"MAZE.1: {report}; good\n", check.stdout)
        self.assertIn(f"MAZE.3: {report}\n  - the door never plays this file: there is no "
                      "MAZE.2, and the door stops at the first missing number\n", check.stdout)
        self.assertIn("3 mazes checked, 2 with problems.", check.stdout)

    def test_sigterm_restores_the_terminal(self):
        term = Terminal(WALLPLAN, [], self.path)
        term.wait_for("The Cast")
        term.child.kill(15)
        self.assertEqual(term.wait_exit(), 0)
        self.assertIn("\x1b[?1049l", term.raw[term.raw.rfind("\x1b[?1049h"):])


if __name__ == "__main__":
    unittest.main()
