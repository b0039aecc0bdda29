"""A call cut off in the middle of a game, by a hang-up or by SIGINT: the
call log's games and best are what the player's record and the bulletin
hold afterwards."""

import os
import re
import signal
import struct
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import (BbsTestCase, PtyCaller, make_node_dir, read_call_log,  # noqa: E402
                      write_door_sys)

PLAYER_RECORD = 164
TODAY_SCORE_AT = 39
BEST_SCORE_AT = 33
GAMES_TODAY_AT = 49


def six_byte_real(data):
    """The value of a six-byte real: exponent byte, 39-bit fraction, sign."""
    exponent = data[0]
    if exponent == 0:
        return 0
    fraction = int.from_bytes(data[1:5], "little") | ((data[5] & 0x7F) << 32)
    value = 2.0 ** (exponent - 129) * (1 + fraction / 2.0 ** 39)
    return -value if data[5] & 0x80 else value


class CutOffGame(BbsTestCase):
    def play_until_scored(self):
        node = make_node_dir(self.root, 1)
        write_door_sys(node, "Cut Off", 1)
        caller = PtyCaller([self.door, node], self.door)
        self.callers.append(caller)
        caller.wait_for("hungry callers")
        caller.wait_for("PAUSE")  # keys before the pause are typed ahead
        caller.send(" ")
        caller.wait_for("Play Nibblet")
        caller.send("P")
        caller.wait_for("Today's High")
        caller.send(" ")
        caller.wait_for("Score")
        caller.send("4")
        # The game runs until the frame shows a score above 0.
        caller.wait_until(lambda: self.score_shown(caller) > 0, "a score above 0", timeout=15)
        return caller

    @staticmethod
    def score_shown(caller):
        for row in range(1, 24):
            match = re.search(r"Score\D*(\d[\d,]*)", caller.row(row))
            if match:
                return int(match.group(1).replace(",", ""))
        return 0

    def record(self):
        with open(os.path.join(self.door, "data", "NIBBLET.DAT"), "rb") as players:
            data = players.read()
        self.assertEqual(len(data), PLAYER_RECORD)
        games = struct.unpack_from("<h", data, GAMES_TODAY_AT)[0]
        return games, six_byte_real(data[TODAY_SCORE_AT:TODAY_SCORE_AT + 6]), \
            six_byte_real(data[BEST_SCORE_AT:BEST_SCORE_AT + 6])

    def check_log_agrees(self, end):
        entries = read_call_log(self.door)
        self.assertEqual(len(entries), 1, entries)
        entry = entries[0]
        self.assertEqual(entry["end"], end)
        games, today, best = self.record()
        self.assertEqual(int(entry["games"]), games)
        self.assertEqual(games, 1)
        # The game cut short never reached the records, and the log says so.
        self.assertEqual(int(entry["best"]), int(today))
        self.assertEqual(int(entry["best"]), int(best))
        self.assertEqual(int(entry["best"]), 0)

    def test_a_hang_up_in_a_game(self):
        caller = self.play_until_scored()
        caller.hang_up()
        self.assertEqual(caller.wait_exit(), 0)
        self.check_log_agrees("hung-up")

    def test_sigint_in_a_game(self):
        caller = self.play_until_scored()
        # The door itself, below the wrapper that exec'd it.
        os.kill(caller.child.pid, signal.SIGINT)
        self.assertEqual(caller.wait_exit(), 0)
        self.check_log_agrees("signal")


if __name__ == "__main__":
    unittest.main()
