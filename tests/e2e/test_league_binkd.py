"""An InterBBS league between two boards on this machine, over the real
binkd: each board has its own door directory and its own binkd on
127.0.0.1 (its own port, outbound and inbound, a session password). A
caller plays a game on each board, each board sends its league file into
its binkd-style outbound, one binkd polls the other, each board takes the
file that arrived, and then each board's `league show`, its JSON and its
caller's league screen show the players of both boards. Nothing leaves
127.0.0.1."""

import json
import os
import shutil
import socket
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_bbs_nodes as nodes  # noqa: E402
from bbs_host import (BbsTestCase, PtyCaller, make_door_dir, make_node_dir,  # noqa: E402
                      write_door_sys)
from terminal import BUILD  # noqa: E402

ADMIN = os.path.join(os.path.abspath(BUILD), "nibblet-admin")
BINKD = shutil.which("binkd") or ("/usr/sbin/binkd" if os.path.exists("/usr/sbin/binkd") else None)
SESSION_PASSWORD = "cellar42"
LEAGUE_PASSWORD = "dragon-cup-key"


def admin(door, *args, stdin=None, check=True):
    result = subprocess.run([ADMIN, door] + list(args), capture_output=True, text=True,
                            input=stdin, timeout=60)
    if check and result.returncode != 0:
        raise AssertionError(f"nibblet-admin {' '.join(args)}: {result.returncode}\n"
                             f"{result.stdout}\n{result.stderr}")
    return result


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Board:
    """One BBS: its door directory, its binkd's directories and configuration."""

    def __init__(self, root, name, address, port):
        self.name, self.address, self.port = name, address, port
        self.base = os.path.join(root, name.split()[-1].lower())
        self.door = make_door_dir(self.base)
        self.outbound = os.path.join(self.base, "ftn", "outbound")
        self.inbound = os.path.join(self.base, "ftn", "inbound")
        self.config = os.path.join(self.base, "binkd.conf")
        for directory in (self.outbound, self.inbound, os.path.join(self.base, "ftn", "temp")):
            os.makedirs(directory, exist_ok=True)

    def write_binkd_config(self, other):
        zone = self.address.split(":")[0]
        with open(self.config, "w", encoding="ascii") as conf:
            conf.write(
                f"domain leaguenet {self.outbound} {zone}\n"
                f"address {self.address}@leaguenet\n"
                f'sysname "{self.name}"\nsysop "Sysop"\nlocation "Loopback"\n'
                "nodeinfo 115200,TCP,BINKP\n"
                f"iport {self.port}\nbindaddr 127.0.0.1\n"
                f"inbound {self.inbound}\ninbound-nonsecure {self.inbound}\n"
                f"temp-inbound {os.path.join(self.base, 'ftn', 'temp')}\n"
                f"log {os.path.join(self.base, 'binkd.log')}\nloglevel 4\nconlog 4\n"
                "try 1\nhold 0\n"
                f"node {other.address}@leaguenet 127.0.0.1:{other.port} {SESSION_PASSWORD}\n")


@unittest.skipIf(BINKD is None, "binkd is not installed")
class LeagueOverBinkd(BbsTestCase):
    through_the_opening_screen = nodes.BbsNodes.through_the_opening_screen
    start_games = nodes.BbsNodes.start_games
    eat_some_dots = nodes.BbsNodes.eat_some_dots
    end_the_game = nodes.BbsNodes.end_the_game

    def call(self, board, name):
        node = make_node_dir(board.base, len(self.callers) + 1)
        write_door_sys(node, name, 1)
        caller = PtyCaller([board.door, node], board.base)
        self.callers.append(caller)
        self.through_the_opening_screen([caller])
        return caller

    def play_a_game(self, board, name):
        caller = self.call(board, name)
        self.start_games([caller])
        self.eat_some_dots([(caller, "4")])
        self.end_the_game(caller)
        caller.send("q")
        self.assertEqual(caller.wait_exit(), 0)

    def join_league(self, board, other):
        for key, value in (("name", "Dragon Cup"), ("board", board.name),
                           ("address", board.address), ("members", other.address),
                           ("outbound", f"binkd-outbound {board.outbound}"),
                           ("inbound", board.inbound)):
            admin(board.door, "league", "set", key, value)
        admin(board.door, "league", "password", stdin=LEAGUE_PASSWORD + "\n")

    def poll(self, caller_board, server_board):
        """One session: the server's binkd answers, the caller's polls it
        once and ends when its queue is empty."""
        server = subprocess.Popen([BINKD, "-s", server_board.config],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            deadline = time.monotonic() + 30
            while True:  # until the server listens
                try:
                    socket.create_connection(("127.0.0.1", server_board.port), timeout=1).close()
                    break
                except OSError:
                    if time.monotonic() > deadline or server.poll() is not None:
                        raise AssertionError("binkd's server did not start")
                    time.sleep(0.1)
            subprocess.run([BINKD, "-p", "-P", f"{server_board.address}@leaguenet",
                            caller_board.config], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=120, check=True)
        finally:
            server.terminate()
            server.wait(timeout=30)

    def test_two_boards_share_their_scores_through_binkd(self):
        cellar = Board(self.root, "The Quiet Cellar", "21:1/100", free_port())
        attic = Board(self.root, "The Dusty Attic", "21:1/101", free_port())
        cellar.write_binkd_config(attic)
        attic.write_binkd_config(cellar)

        self.play_a_game(cellar, "Ann Tester")
        self.play_a_game(attic, "Bob Bricks")
        for board, other in ((cellar, attic), (attic, cellar)):
            self.join_league(board, other)
            shown = admin(board.door, "league", "config").stdout
            self.assertIn("password  set", shown)
            self.assertNotIn(LEAGUE_PASSWORD, shown)
            self.assertEqual(os.stat(os.path.join(board.door, "league.cfg")).st_mode & 0o777, 0o600)
            sent = admin(board.door, "league", "send").stdout
            self.assertIn("Attached", sent)

        self.poll(cellar, attic)

        for board, other in ((cellar, attic), (attic, cellar)):
            received = admin(board.door, "league", "receive").stdout
            self.assertIn("Took 1 file, set 0 aside.", received)
            self.assertIn(f"from {other.address}", received)
            table = admin(board.door, "league", "show").stdout
            self.assertIn("Ann Tester", table)
            self.assertIn("Bob Bricks", table)
            self.assertIn("The Quiet Cellar", table)
            self.assertIn("The Dusty Attic", table)
            scores = json.loads(admin(board.door, "scores", "--format", "json").stdout)
            league = scores["league"]
            self.assertEqual(league["name"], "Dragon Cup")
            self.assertEqual(sorted(league["boards"]), ["The Dusty Attic", "The Quiet Cellar"])
            rows = {(row["name"], row["board"]) for row in league["table"]}
            self.assertEqual(rows, {("Ann Tester", "The Quiet Cellar"),
                                    ("Bob Bricks", "The Dusty Attic")})
            self.assertTrue(all(row["score"] > 0 for row in league["table"]))
            with open(os.path.join(board.door, "data", "NIBBLET.LOG"), encoding="utf-8") as log:
                self.assertIn(f"league=received file=", log.read())

        # The callers see both boards' players after the high scores.
        for board in (cellar, attic):
            caller = self.call(board, "Cy Reader")
            caller.send("h")
            caller.wait_for("H I G H   S C O R E S")
            caller.send(" ")
            caller.wait_for("M o n t h l y   C h a m p s")
            caller.send(" ")
            caller.wait_for("L E A G U E   T A B L E")
            screen = caller.text()
            for needle in ("Dragon Cup", "Ann Tester", "Bob Bricks", "The Quiet Cellar",
                           "The Dusty Attic"):
                self.assertIn(needle, screen)
            caller.send(" ")
            caller.wait_for("Play Nibblet")
            caller.send("q")
            caller.wait_for("Quit to BBS")
            caller.send("q")
            self.assertEqual(caller.wait_exit(), 0)
            with open(os.path.join(board.door, "LEAGUE.ANS"), "rb") as bulletin:
                text = bulletin.read().decode("cp437")
            self.assertIn("Ann Tester", text)
            self.assertIn("Bob Bricks", text)

    def test_a_file_signed_with_another_password_is_set_aside(self):
        """A file in a member's name that the league's password did not sign
        goes into the inbound's bad/ folder, and the call log says why."""
        cellar = Board(self.root, "The Quiet Cellar", "21:1/100", free_port())
        attic = Board(self.root, "The Dusty Attic", "21:1/101", free_port())
        self.play_a_game(cellar, "Ann Tester")
        self.play_a_game(attic, "Bob Bricks")
        self.join_league(cellar, attic)
        self.join_league(attic, cellar)
        admin(attic.door, "league", "password", stdin="not-the-league-key\n")
        admin(attic.door, "league", "send")
        (name,) = os.listdir(os.path.join(attic.door, "data", "league"))
        shutil.copy(os.path.join(attic.door, "data", "league", name), cellar.inbound)

        received = admin(cellar.door, "league", "receive").stdout
        self.assertIn("Took 0 files, set 1 aside.", received)
        self.assertTrue(os.path.exists(os.path.join(cellar.inbound, "bad", name)))
        self.assertFalse(os.path.exists(os.path.join(cellar.inbound, name)))
        with open(os.path.join(cellar.door, "data", "NIBBLET.LOG"), encoding="utf-8") as log:
            self.assertRegex(log.read(), f"league=rejected file={name} reason=.*signature")
        self.assertNotIn("Bob Bricks", admin(cellar.door, "league", "show").stdout)


if __name__ == "__main__":
    unittest.main()
