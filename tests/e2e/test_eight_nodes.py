"""Eight nodes at once on one data directory: real door processes, each on
standard I/O over a socket pair with a scripted caller who looks at the high
scores, plays a game, leaves, and calls again; new players sign on. Half-way
the calendar moves into the next month (libfaketime), so the later calls
roll the month over while other nodes are busy. Afterwards every data file
holds whole records, every player is there once with the games played, no
busy lock is left, every node ended with exit code 0, and the call log has
one line per call."""

import os
import struct
import sys
import tempfile
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from caller import DOOR_SYS, Caller  # noqa: E402

NODES = 8
CALLS_PER_NODE_PER_HALF = 2
CALL_SECONDS = 60.0  # a whole call on a loaded machine; normally a few seconds
FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

PLAYER_SIZE, HIGH_SCORE_SIZE, STATS_SIZE, HALL_OF_FAME_SIZE = 164, 510, 1269, 596


def read_players(path):
    """(name, games today) of every record of the player file."""
    data = open(path, "rb").read()
    assert len(data) % PLAYER_SIZE == 0, f"player file of {len(data)} bytes"
    players = []
    for at in range(0, len(data), PLAYER_SIZE):
        record = data[at:at + PLAYER_SIZE]
        length = min(record[2], 30)
        name = record[3:3 + length].decode("cp437")
        games_today = struct.unpack_from("<h", record, 49)[0]
        players.append((name, games_today))
    return players


def caller_name(node, call):
    # Every node's first caller of each half is the same person calling
    # again; the others are new players.
    return f"NODE{node} CALLER{call % CALLS_PER_NODE_PER_HALF}" if call % 2 == 0 else \
        f"NODE{node} NEW{call}"


class ScriptedCall:
    """One call: the high scores once, one game, then out through the menus."""

    def __init__(self, caller, look_at_high_scores):
        self.caller = caller
        self.want_high_scores = look_at_high_scores
        self.played = False
        self.moved = False

    def next_key(self, text):
        if "Drop another quarter?" in text:
            return "n"
        if "PAUSE" in text:
            return " "
        if "Quit to BBS" in text:
            return "q"
        if "Round Number" in text:
            if not self.moved:
                self.moved = True
                return "4"
            self.played = True
            return "q"
        if "Play Nibblet" in text:
            if self.want_high_scores:
                self.want_high_scores = False
                return "h"
            return "q" if self.played else "p"
        return None

    def run(self):
        deadline = time.monotonic() + CALL_SECONDS
        acted_on = None
        acted_at = 0.0
        while self.caller.process.poll() is None and time.monotonic() < deadline:
            self.caller.pump(0.1)
            text = self.caller.text()
            # A key goes once the screen has changed since the last one (or,
            # after a long still moment, once more).
            if text == acted_on and time.monotonic() - acted_at < 5.0:
                continue
            key = self.next_key(text)
            if key is not None:
                try:
                    self.caller.send(key)
                except OSError:
                    break
                acted_on, acted_at = text, time.monotonic()
        try:
            return self.caller.process.wait(timeout=max(1.0, deadline - time.monotonic()))
        except Exception:  # the node hung
            self.caller.process.kill()
            self.caller.process.wait()
            return None


class EightNodes(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = self.directory.name
        for node in range(1, NODES + 1):
            os.mkdir(os.path.join(self.path, f"node{node}"))
            with open(os.path.join(self.path, f"node{node}.cfg"), "w") as config:
                config.write(f"GAP\r\nnode{node}\\\r\n\r\n\r\n0\r\n")
        self.results = []
        self.lock = threading.Lock()

    def tearDown(self):
        self.directory.cleanup()

    def run_node(self, node, first_call):
        for call in range(first_call, first_call + CALLS_PER_NODE_PER_HALF):
            lines = list(DOOR_SYS)
            lines[9] = caller_name(node, call)
            with open(os.path.join(self.path, f"node{node}", "DOOR.SYS"), "w") as drop:
                drop.write("\r\n".join(lines) + "\r\n")
            caller = Caller(["--line", "stdio", f"node{node}.cfg"], self.path, "socketpair")
            code = ScriptedCall(caller, look_at_high_scores=(node + call) % 3 == 0).run()
            stderr = caller.stderr_text()
            caller.sock.close()
            with self.lock:
                self.results.append((node, call, lines[9], code, stderr))

    def run_half(self, first_call):
        threads = [threading.Thread(target=self.run_node, args=(node, first_call))
                   for node in range(1, NODES + 1)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()

    @unittest.skipUnless(os.path.exists(FAKETIME_LIB), "libfaketime is not installed")
    def test_eight_nodes_share_one_data_directory_through_a_month_rollover(self):
        self.run_half(0)
        # The door processes of the second half see a date three weeks on:
        # the next month, whatever today is. The never-jumping clock is left
        # alone, so every wait lasts as long as it should.
        saved = dict(os.environ)
        # A sanitizer build wants its runtime first among the libraries;
        # libfaketime preloaded ahead of it is harmless.
        asan = os.environ.get("ASAN_OPTIONS", "")
        os.environ.update({"LD_PRELOAD": FAKETIME_LIB, "FAKETIME": "+21d",
                           "FAKETIME_DONT_FAKE_MONOTONIC": "1",
                           "ASAN_OPTIONS": (asan + ":" if asan else "")
                           + "verify_asan_link_order=0"})
        try:
            self.run_half(CALLS_PER_NODE_PER_HALF)
        finally:
            os.environ.clear()
            os.environ.update(saved)

        calls = NODES * CALLS_PER_NODE_PER_HALF * 2
        self.assertEqual(len(self.results), calls)
        for node, call, name, code, stderr in self.results:
            self.assertEqual(code, 0, f"node {node} call {call} ({name}): {stderr}")

        data = os.path.join(self.path, "data")
        self.assertFalse(os.path.exists(os.path.join(data, "busy.$$$")))
        for name, size in (("HighScor.Dat", HIGH_SCORE_SIZE), ("Stats.Dat", STATS_SIZE),
                           ("HallFame.Dat", HALL_OF_FAME_SIZE)):
            length = os.path.getsize(os.path.join(data, name))
            self.assertGreater(length, 0, name)
            self.assertEqual(length % size, 0, f"{name} of {length} bytes")

        # The roll-over started the player file again, once: the players of
        # the closing month are gone, every caller of the new month is there
        # exactly once, with the one game of that day.
        players = read_players(os.path.join(data, "NIBBLET.DAT"))
        second_half = {name for _, call, name, _, _ in self.results
                       if call >= CALLS_PER_NODE_PER_HALF}
        self.assertEqual(sorted(name for name, _ in players), sorted(second_half))
        for name, games in players:
            self.assertEqual(games, 1, name)

        with open(os.path.join(data, "NIBBLET.LOG"), encoding="utf-8") as log:
            lines = log.read().splitlines()
        self.assertEqual(len(lines), calls)
        for line in lines:
            self.assertIn(" end=left exit=0 games=1 ", line)


if __name__ == "__main__":
    unittest.main()
