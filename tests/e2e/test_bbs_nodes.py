"""Two nodes of a BBS at once on one door directory, each started through
nibblet-door as today's Linux BBS packages start a door: one caller on a
pseudo-terminal left in cooked mode with echo on (the door on standard I/O),
the other on a loopback telnet socket named by DOOR32.SYS or passed with
--socket. The drop files lie in a directory per node, in whatever case the
package writes them. Both callers get through the opening screen, play and
leave; the shared data holds both, and the call log one line per call."""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import (BbsTestCase, PtyCaller, TelnetCaller, make_node_dir,  # noqa: E402
                      read_call_log, write_chain_txt, write_door32_sys, write_door_sys,
                      write_lines)

LEFT_ARROW = "\x1b[D"  # as a telnet client sends it


def number_in_box(caller, label):
    """The number in the side box under `label` ("Dots Left", "Score"), or
    None while the box is not on the screen."""
    rows = caller.screen.display
    for index, row in enumerate(rows[:-1]):
        column = row.rfind(label)
        if column < 0:
            continue
        # The number's brackets sit below the label, in the same box.
        match = re.search(r"\[\s*(\d+)\s*\]", rows[index + 1][max(0, column - 4):])
        if match:
            return int(match.group(1))
    return None


class BbsNodes(BbsTestCase):
    def pty_node(self, args, charset="cp437"):
        # Started where the BBS runs, not in the door directory.
        caller = PtyCaller(args, self.root, charset)
        self.callers.append(caller)
        return caller

    def telnet_node(self):
        caller = TelnetCaller()
        self.callers.append(caller)
        return caller

    # --- what a caller does ------------------------------------------------

    def through_the_opening_screen(self, callers):
        for caller in callers:
            caller.wait_for("PAUSE")
            self.assertIn("╦", caller.text())  # the logo's frame arrived as its glyphs
        for caller in callers:
            caller.send(" ")
        for caller in callers:
            caller.wait_for("Play Nibblet")
            self.assertIn("Quit Nibblet", caller.text())

    def start_games(self, callers):
        for caller in callers:
            caller.send("p")
        for caller in callers:
            caller.wait_for("Today's High")
            caller.send(" ")
        for caller in callers:
            caller.wait_for("Round Number")
            caller.wait_until(lambda c=caller: number_in_box(c, "Dots Left") is not None,
                              "the dots count showing")

    def eat_some_dots(self, callers_and_keys):
        """Each caller steers left (the maze's first row of dots) until
        Nibblet has eaten a dot: the game took the key and moved."""
        before = {id(caller): number_in_box(caller, "Dots Left") for caller, _ in callers_and_keys}
        for caller, key in callers_and_keys:
            caller.send(key)
        for caller, _ in callers_and_keys:
            caller.wait_until(
                lambda c=caller: (number_in_box(c, "Dots Left") or before[id(c)]) < before[id(c)],
                "a dot eaten")
            self.assertGreater(number_in_box(caller, "Score"), 0)

    def end_the_game(self, caller):
        caller.send("q")
        caller.wait_for("PAUSE")
        caller.send(" ")
        caller.wait_for("Play Again")
        caller.send("n")
        caller.wait_for("Quit to BBS")

    def high_scores(self, caller, back_to):
        caller.send("h")
        caller.wait_for("H I G H   S C O R E S")
        shown = caller.text()
        caller.send(" ")
        caller.wait_for("M o n t h l y   C h a m p s")
        caller.send(" ")
        caller.wait_for(back_to)
        return shown

    # --- what the host sees afterwards --------------------------------------

    def assert_node_config(self, node, word):
        with open(os.path.join(node, "nibblet.cfg"), "rb") as config:
            self.assertEqual(config.read(), f"{word}\r\n{node}\r\n\r\n\r\n0\r\n".encode())

    def logged_calls(self):
        """The call log's lines by caller; a caller with two lines fails."""
        entries = read_call_log(self.door)
        calls = {entry["caller"]: entry for entry in entries}
        self.assertEqual(len(calls), len(entries), entries)
        return calls

    def assert_logged(self, entry, line, end, games, finished=True):
        """`finished`: the games ended on the board, so their scores reached
        the records; a game cut short counts as played but adds no score."""
        self.assertEqual((entry["line"], entry["end"], entry["exit"], entry["games"]),
                         (line, end, "0", str(games)))
        if games and finished:
            self.assertGreater(int(entry["best"]), 0)
        else:
            self.assertEqual(entry["best"], "0")

    # --- the calls ----------------------------------------------------------

    def test_a_pty_node_and_a_door32_telnet_node_play_at_once(self):
        # Node 1: DOOR.SYS in lower case; the door on standard I/O, the default.
        node1 = make_node_dir(self.root, 1, "node{}")
        write_door_sys(node1, "Ann Tester", 1, file_name="door.sys")
        # Node 2: the package writes all its drop files side by side and
        # names DOOR32.SYS (comm type 2, the socket) in the door line.
        node2 = make_node_dir(self.root, 2, "temp/{}")
        bob = self.telnet_node()
        write_door32_sys(node2, 2, bob.handle(), "Bob Caller", 2)
        write_door_sys(node2, "Somebody Else", 2)
        write_lines(os.path.join(node2, "dorinfo1.def"), ["Test BBS", "Sysop", "", "COM0", "0"])

        ann = self.pty_node([self.door, node1])
        bob.start(self.door, os.path.join(node2, "DOOR32.SYS"), cwd=self.root)
        self.through_the_opening_screen([ann, bob])
        self.start_games([ann, bob])
        # Both games run at once; Bob steers with the arrow key.
        self.eat_some_dots([(ann, "4"), (bob, LEFT_ARROW)])
        self.end_the_game(ann)
        self.end_the_game(bob)

        # The players' data is shared: Bob's high scores show Ann's game.
        scores = self.high_scores(bob, "Quit to BBS")
        self.assertIn("Ann Tester", scores)
        self.assertIn("Bob Caller", scores)
        for caller in (bob, ann):
            caller.send("q")
            self.assertEqual(caller.wait_exit(), 0)

        self.assert_node_config(node1, "GAP")
        self.assert_node_config(node2, "DOOR32")
        self.assertFalse(os.path.exists(os.path.join(self.door, "nibblet.cfg")))
        with open(os.path.join(self.door, "NIBBLET.ANS"), "rb") as bulletin:
            top_ten = bulletin.read().decode("cp437")
        self.assertIn("Ann Tester", top_ten)
        self.assertIn("Bob Caller", top_ten)

        calls = self.logged_calls()
        self.assertEqual(sorted(calls), ["Ann Tester", "Bob Caller"])
        self.assert_logged(calls["Ann Tester"], "stdio", "left", 1)
        self.assert_logged(calls["Bob Caller"], f"socket:{bob.handle()}", "left", 1)

    def test_a_door32_socket_with_comm_type_0_and_a_local_looking_chain_txt(self):
        # Node 3: DOOR32.SYS in lower case says comm type 0 although the
        # socket is open; the door line passes the socket itself.
        node3 = make_node_dir(self.root, 3, "tmp/{}")
        cid = self.telnet_node()
        write_door32_sys(node3, 0, 0, "Cid Caller", 3, file_name="door32.sys")
        # Node 4: CHAIN.TXT with no speed and no port, named by the door line;
        # the door stays on standard I/O, and this caller's terminal is UTF-8.
        node4 = make_node_dir(self.root, 4, "tmp/{}")
        write_chain_txt(node4, "Dee Caller", 4, file_name="chain.txt")

        cid.start(self.door, node3, ["--type", "door32", "--socket", str(cid.handle())])
        dee = self.pty_node(["--charset", "utf8", self.door, os.path.join(node4, "chain.txt")],
                            charset="utf8")
        self.through_the_opening_screen([cid, dee])
        self.start_games([cid])
        self.eat_some_dots([(cid, "4")])
        # Cid hangs up in the middle of the game while Dee looks at the scores.
        cid.hang_up()
        self.assertEqual(cid.wait_exit(), 0)
        scores = self.high_scores(dee, "Play Nibblet")
        self.assertIn("Cid Caller", scores)  # the game cut short counts as played
        dee.send("q")
        dee.wait_for("Quit to BBS")
        dee.send("q")
        self.assertEqual(dee.wait_exit(), 0)

        self.assert_node_config(node3, "DOOR32")
        self.assert_node_config(node4, "WWIV")
        calls = self.logged_calls()
        self.assertEqual(sorted(calls), ["Cid Caller", "Dee Caller"])
        self.assert_logged(calls["Cid Caller"], f"socket:{cid.handle()}", "hung-up", 1,
                           finished=False)
        self.assert_logged(calls["Dee Caller"], "stdio", "left", 0)

    def test_door32_sys_saying_local_puts_the_caller_on_standard_io(self):
        # A package that runs its doors on standard I/O and writes DOOR32.SYS
        # with comm type 0, next to a node it gives DOOR.SYS.
        node5 = make_node_dir(self.root, 5, "nodes/{}")
        write_door32_sys(node5, 0, 0, "Eve Caller", 5, file_name="Door32.Sys")
        node6 = make_node_dir(self.root, 6, "nodes/{}")
        write_door_sys(node6, "Fay Caller", 6, file_name="DOOR.SYS")
        eve = self.pty_node(["--type", "DOOR32", self.door, node5])
        fay = self.pty_node([self.door, os.path.join(node6, "DOOR.SYS")])
        self.through_the_opening_screen([eve, fay])
        for caller in (eve, fay):
            caller.send("q")
        for caller in (eve, fay):
            caller.wait_for("Quit to BBS")
            caller.send("q")
        for caller in (eve, fay):
            self.assertEqual(caller.wait_exit(), 0)
        calls = self.logged_calls()
        self.assertEqual(sorted(calls), ["Eve Caller", "Fay Caller"])
        for entry in calls.values():
            self.assert_logged(entry, "stdio", "left", 0)


if __name__ == "__main__":
    unittest.main()
