"""Whole local calls of the real door in a pseudo-terminal: a newcomer types a
name, plays a game on the default maze, looks at the high scores and leaves;
and the sysop changes a setting. Afterwards the data files, the maze and the
bulletin are on disk with what the call put there."""

import datetime
import os
import struct
import subprocess
import re
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from terminal import BUILD, Terminal  # noqa: E402

PLAYER_SIZE, HIGH_SCORES_SIZE, STATS_SIZE, HALL_OF_FAME_SIZE = 164, 510, 1269, 596


def counted(data, offset):
    """A counted string: a length byte, then the characters."""
    return data[offset + 1:offset + 1 + data[offset]].decode("cp437")


def real6(data, offset):
    """A six-byte real: exponent byte biased by 129, 39-bit fraction, sign bit."""
    raw = data[offset:offset + 6]
    if raw[0] == 0:
        return 0.0
    fraction = int.from_bytes(raw[1:5], "little") | ((raw[5] & 0x7F) << 32)
    value = 2.0 ** (raw[0] - 129) * (1 + fraction / 2.0 ** 39)
    return -value if raw[5] & 0x80 else value


def s16(data, offset):
    return struct.unpack_from("<h", data, offset)[0]


def s32(data, offset):
    return struct.unpack_from("<i", data, offset)[0]


class Call(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = self.directory.name
        with open(os.path.join(self.path, "door.cfg"), "w") as config:
            config.write("GAP\r\n.\\\r\n\r\n\r\n0\r\n")

    def tearDown(self):
        self.directory.cleanup()

    def read(self, name):
        with open(os.path.join(self.path, name), "rb") as file:
            return file.read()

    def log_on(self, name):
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"], self.path)
        term.wait_for("Please enter your name:")
        term.send(name + "\r")
        term.wait_for("PAUSE")  # the opening screen
        term.send(" ")
        term.wait_for("Play Nibblet")
        return term

    def test_newcomer_plays_a_game_sees_the_scores_and_leaves(self):
        today = datetime.date.today().strftime("%m/%d/%y")
        term = self.log_on("Ann Tester")
        self.assertIn("Highscores", term.text())
        self.assertIn("Quit Nibblet", term.text())
        # The sysop at the console is offered the sysop menu whatever its
        # setting.
        self.assertIn("Sysop Menu", term.text())

        term.send("p")
        term.wait_for("Today's High : No-One - 0")
        term.send(" ")
        term.wait_for("Round Number")
        term.send("4")  # off to the left, eating dots
        term.wait_until(lambda: re.search(r"\[\s+[1-9][\d,]*\s+\]", term.row(7)[60:]),
                        "a score above 0")
        term.send("q")  # the game ends at once
        term.wait_for("PAUSE")
        term.send(" ")
        term.wait_for("Play Again [Y/n]")
        term.send("n")
        term.wait_for("Quit to BBS")
        self.assertNotIn("Play Nibblet", term.text())  # no second Play in one call

        term.send("h")
        term.wait_for("H I G H   S C O R E S")
        self.assertIn("Ann Tester", term.text())
        term.send(" ")
        term.wait_for("M o n t h l y   C h a m p s")
        term.send(" ")
        term.wait_for("Quit to BBS")
        term.send("q")
        # The exit screen's build date is the one --version shows.
        version = subprocess.run([os.path.join(BUILD, "nibblet"), "--version"],
                                 capture_output=True, text=True, timeout=30).stdout
        built = datetime.date.fromisoformat(re.search(r"built (\S+)\)", version).group(1))
        term.wait_for("Compiled : " + built.strftime("%m/%d/%y"))
        self.assertEqual(term.wait_exit(), 0)

        self.assertTrue(os.path.isfile(os.path.join(self.path, "MAZE.1")))
        player = self.read("data/NIBBLET.DAT")
        self.assertEqual(len(player), PLAYER_SIZE)
        self.assertEqual(s16(player, 0), 0)
        self.assertEqual(counted(player, 2), "Ann Tester")
        score = real6(player, 39)
        self.assertGreater(score, 0)
        self.assertEqual(real6(player, 33), score)
        self.assertEqual(s16(player, 49), 1)   # games today
        self.assertEqual(s16(player, 51), 25)  # games allowed
        self.assertIn(s16(player, 53), (59, 60))  # the minutes not used
        self.assertEqual(counted(player, 55), today)

        stats = self.read("data/Stats.Dat")
        self.assertEqual(len(stats), STATS_SIZE)
        self.assertEqual(s16(stats, 773), 25)
        # A new file lets no caller from the BBS into the sysop menu: no drop
        # file gives a level of 100000.
        self.assertEqual(s32(stats, 769), 100000)
        self.assertEqual(real6(stats, 777), score)  # today's high
        self.assertEqual(counted(stats, 783), "Ann Tester")
        self.assertEqual(counted(stats, 1054), today)  # saved with today's high
        self.assertEqual(s16(stats, 1065), 10)

        high_scores = self.read("data/HighScor.Dat")
        self.assertEqual(len(high_scores), HIGH_SCORES_SIZE)
        self.assertEqual(counted(high_scores, 0), "Ann Tester")
        self.assertEqual(real6(high_scores, 310), score)
        self.assertEqual(counted(high_scores, 31), "No-One")

        hall = self.read("data/HallFame.Dat")
        self.assertEqual(len(hall), HALL_OF_FAME_SIZE)
        self.assertEqual(counted(hall, 0), datetime.date.today().strftime("%b"))

        bulletin = self.read("NIBBLET.ANS").decode("cp437")
        self.assertIn("Nibblet Top Ten", bulletin)
        self.assertIn("Ann Tester", bulletin)
        self.assertIn("{:,}".format(int(score)), bulletin)
        self.assertTrue(bulletin.endswith("\x1b[0m\x1b[255D\r\n"))
        self.assertFalse(os.path.exists(os.path.join(self.path, "data", "busy.$$$")))

        # The call log holds this call's one line.
        log = self.read("data/NIBBLET.LOG").decode("utf-8").splitlines()
        self.assertEqual(len(log), 1)
        self.assertRegex(log[0], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d line=local "
                                 r'caller="Ann Tester" charset=cp437\(default\) end=left exit=0 games=1 best=(\d+)$')
        self.assertEqual(int(log[0].rsplit("best=", 1)[1]), int(score))

    def test_sysop_menu_caps_the_turns_at_500(self):
        term = self.log_on("Sam Sysop")
        term.send("s")
        term.wait_for("Turns Per Day")
        term.send("t")
        term.wait_for("Current Turns amount is 25")
        term.send("999\r")
        term.wait_for("Turns Per Day")
        term.send("t")
        term.wait_for("Current Turns amount is 500")
        term.send("\r")
        term.wait_for("Turns Per Day")
        term.send("q")
        term.wait_for("Play Nibblet")
        term.send("q")
        term.wait_for("Quit to BBS")
        term.send("q")
        self.assertEqual(term.wait_exit(), 0)

        stats = self.read("data/Stats.Dat")
        self.assertEqual(s16(stats, 773), 500)
        self.assertEqual(s32(stats, 769), 100000)
        self.assertEqual(stats[768], 0)


if __name__ == "__main__":
    unittest.main()
