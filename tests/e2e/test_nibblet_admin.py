"""nibblet-admin on a door directory that real calls made: the score pages
the door writes at the end of a call (the web page opened in headless
Chromium, its table read back from the page's DOM and compared with the
records; the JSON checked against its documented shape), and the command
beside other processes: two commands at once, a process holding the
door's lock, a node in a call with a player whose record would go or move."""

import fcntl
import html.parser
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import test_bbs_nodes as nodes  # noqa: E402
from bbs_host import (BbsTestCase, PtyCaller, make_node_dir,  # noqa: E402
                      write_door_sys)
from terminal import BUILD  # noqa: E402

ADMIN = os.path.join(os.path.abspath(BUILD), "nibblet-admin")
RECORD = 164


def admin(door, *args, check=True):
    result = subprocess.run([ADMIN, door] + list(args), capture_output=True, text=True,
                            timeout=60)
    if check and result.returncode != 0:
        raise AssertionError(f"nibblet-admin {' '.join(args)}: {result.returncode}\n"
                             f"{result.stderr}")
    return result


def chromium():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    return None


class TableCells(html.parser.HTMLParser):
    """The text of each cell of each row of the tables, by table id."""

    def __init__(self):
        super().__init__()
        self.tables = {}
        self.table = None
        self.cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.table = self.tables.setdefault(dict(attrs).get("id"), [])
        elif tag == "tr" and self.table is not None:
            self.table.append([])
        elif tag in ("td", "th") and self.table is not None:
            self.cell = ""

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self.cell is not None:
            self.table[-1].append(self.cell)
            self.cell = None
        elif tag == "table":
            self.table = None

    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data


class AdminOnARealDoor(BbsTestCase):
    # The steps of a call, as the BBS nodes' test takes them.
    through_the_opening_screen = nodes.BbsNodes.through_the_opening_screen
    start_games = nodes.BbsNodes.start_games
    eat_some_dots = nodes.BbsNodes.eat_some_dots
    end_the_game = nodes.BbsNodes.end_the_game

    def call(self, name, play=False, options=("--score-pages",)):
        node = make_node_dir(self.root, len(self.callers) + 1)
        write_door_sys(node, name, 1)
        caller = PtyCaller(list(options) + [self.door, node], self.root)
        self.callers.append(caller)
        self.through_the_opening_screen([caller])
        if play:
            self.start_games([caller])
            self.eat_some_dots([(caller, "4")])
            self.end_the_game(caller)
        else:
            caller.send("q")
            caller.wait_for("Quit to BBS")
        return caller

    def leave(self, caller):
        caller.send("q")
        self.assertEqual(caller.wait_exit(), 0)

    def players(self):
        return json.loads(admin(self.door, "players", "list", "--json").stdout)

    def test_the_score_pages_show_the_records(self):
        self.leave(self.call("Ann Tester", play=True))
        self.leave(self.call("Renée Ωmega"))
        page = os.path.join(self.door, "nibblet.html")
        with open(os.path.join(self.door, "nibblet.json"), encoding="utf-8") as pages:
            scores = json.load(pages)
        self.assertFalse([name for name in os.listdir(self.door) if name.endswith(".new")])

        # The documented shape.
        self.assertEqual(set(scores), {"format", "door", "generated", "month", "topTen",
                                       "todayHigh", "hallOfFame", "league"})
        self.assertIsNone(scores["league"])  # a board in no league
        self.assertEqual(scores["format"], 1)
        version = admin(self.door, "--version").stdout.split()[-1].lstrip("v")
        self.assertEqual(scores["door"], {"name": "Nibblet", "version": version})
        self.assertEqual(len(scores["topTen"]), 10)
        self.assertEqual(len(scores["hallOfFame"]), 12)
        for rank, entry in enumerate(scores["topTen"], 1):
            self.assertEqual(set(entry), {"rank", "name", "score", "empty"})
            self.assertEqual(entry["rank"], rank)
            self.assertIsInstance(entry["score"], int)
        for entry in scores["hallOfFame"]:
            self.assertEqual(set(entry), {"month", "name", "score", "empty"})
        self.assertEqual(set(scores["todayHigh"]), {"name", "score", "empty"})

        # The records, read by the door's own code.
        players = sorted(self.players(), key=lambda p: -p["bestScore"])
        self.assertEqual([p["name"] for p in players][:2], ["Ann Tester", "Renée Ωmega"])
        self.assertGreater(players[0]["bestScore"], 0)
        expected = [(p["name"], p["bestScore"]) for p in players]
        expected += [("No-One", 0)] * (10 - len(expected))
        self.assertEqual([(e["name"], e["score"]) for e in scores["topTen"]], expected)
        self.assertEqual(scores["todayHigh"]["name"], "Ann Tester")

        browser = chromium()
        if browser is None:
            self.skipTest("no Chromium")
        flags = ["--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                 f"--user-data-dir={os.path.join(self.root, 'chromium')}"]
        # A phone's screen.
        shot = os.path.join(self.root, "scores.png")
        subprocess.run([browser] + flags + ["--window-size=412,915", f"--screenshot={shot}",
                                            "file://" + page],
                       capture_output=True, timeout=120, check=True)
        with open(shot, "rb") as picture:
            self.assertEqual(picture.read(8), b"\x89PNG\r\n\x1a\n")
        dom = subprocess.run([browser] + flags + ["--dump-dom", "file://" + page],
                             capture_output=True, timeout=120, check=True).stdout.decode("utf-8")
        cells = TableCells()
        cells.feed(dom)
        top_ten = cells.tables["top-ten"][1:]
        self.assertEqual([(row[1], int(row[2].replace(",", ""))) for row in top_ten], expected)
        self.assertEqual([row[0] for row in top_ten], [str(k) for k in range(1, 11)])
        self.assertEqual(cells.tables["today-high"][0][0], "Ann Tester")
        self.assertEqual(len(cells.tables["hall-of-fame"]), 13)

    def test_a_call_without_the_option_writes_no_pages(self):
        self.leave(self.call("Ann Tester", options=()))
        self.assertTrue(os.path.exists(os.path.join(self.door, "NIBBLET.ANS")))
        self.assertFalse(os.path.exists(os.path.join(self.door, "nibblet.html")))

    def test_beside_other_processes(self):
        for name in ("Ann", "Bea", "Cid", "Dee"):
            self.leave(self.call(name, options=()))
        self.assertEqual([p["name"] for p in self.players()], ["Ann", "Bea", "Cid", "Dee"])

        # Two commands at once: both done, one after the other.
        both = [subprocess.Popen([ADMIN, self.door, "players", "delete", name],
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                for name in ("Bea", "Dee")]
        for process in both:
            _, problem = process.communicate(timeout=60)
            self.assertEqual(process.returncode, 0, problem)
        self.assertEqual([(p["record"], p["name"]) for p in self.players()],
                         [(1, "Ann"), (2, "Cid")])

        # Another process holds the lock on the record numbers for a moment:
        # the command waits for it.
        lock_file = os.path.join(self.door, "data", "nibblet.lck")
        holder = subprocess.Popen(
            [sys.executable, "-c",
             "import fcntl, sys\n"
             "f = open(sys.argv[1], 'a+')\n"
             "fcntl.lockf(f, fcntl.LOCK_EX)\n"
             "print('held', flush=True)\n"
             "sys.stdin.readline()\n", lock_file],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.assertEqual(holder.stdout.readline().strip(), "held")
        waiting = subprocess.Popen([ADMIN, self.door, "settings", "set", "turns", "7"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        # Held, the command cannot finish, however quick the machine.
        with self.assertRaises(subprocess.TimeoutExpired):
            waiting.wait(timeout=0.5)
        holder.stdin.write("release\n")
        holder.stdin.close()
        holder.wait(timeout=30)
        holder.stdout.close()
        _, problem = waiting.communicate(timeout=60)
        self.assertEqual(waiting.returncode, 0, problem)
        settings = json.loads(admin(self.door, "settings", "show", "--json").stdout)
        self.assertEqual(settings["turns"]["value"], 7)

        # A node in a call with Cid: Cid is not deleted, and nor is Ann,
        # whose deletion would move Cid's record.
        with open(os.path.join(self.door, "data", "NIBBLET.DAT"), "rb") as players:
            before = players.read()
        cid = self.call("Cid", options=())
        for name in ("Cid", "Ann"):
            refused = admin(self.door, "players", "delete", name, check=False)
            self.assertEqual(refused.returncode, 1, refused.stderr)
            self.assertIn("'Cid' is playing on a node now", refused.stderr)
        refused = admin(self.door, "reset", "month", check=False)
        self.assertEqual(refused.returncode, 1, refused.stderr)
        with open(os.path.join(self.door, "data", "NIBBLET.DAT"), "rb") as players:
            self.assertEqual(players.read(), before)
        # Once the call is over, Ann goes, and Cid's record moves up whole.
        self.leave(cid)
        admin(self.door, "players", "delete", "Ann")
        self.assertEqual([(p["record"], p["name"]) for p in self.players()], [(1, "Cid")])
        # Cid calls again and is found, not signed on anew.
        self.leave(self.call("Cid", options=()))
        self.assertEqual([p["name"] for p in self.players()], ["Cid"])
        with open(os.path.join(self.door, "data", "NIBBLET.LOG"), encoding="utf-8") as calls:
            log = calls.read()
        self.assertEqual(log.count("sysop=nibblet-admin action=delete-player"), 3)
        self.assertEqual(log.count("sysop=nibblet-admin action=reset-month"), 0)
        self.assertEqual(log.count("sysop=nibblet-admin action=set"), 1)


if __name__ == "__main__":
    unittest.main()
