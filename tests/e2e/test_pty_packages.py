"""The door under packages that run it on their own pseudo-terminal, as Envy
and Magicka do: an 80 x 24 terminal left cooked with echo on, lower-case
drop files under tmp/<node>, the package's menu and prompt left on the
caller's screen (row 25 too) when it starts the door, a key typed ahead, and
SIGHUP when the caller drops."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import (BbsTestCase, PtyCaller, make_node_dir, read_call_log,  # noqa: E402
                      write_door32_sys, write_door_sys)

# What the package showed before the door: its door menu, and its prompt on
# the caller's row 25 with the key that chose the door.
PACKAGE_SCREEN = (b"\x1b[2J\x1b[H\x1b[1;36mDoors\r\n\x1b[0m (N) Nibblet\r\n"
                  b"\x1b[24;1H\x1b[0mPress a key...\r\n[Time Left 240m]-> N")


class PtyPackages(BbsTestCase):
    def node(self, number, name, **typing):
        """Node `number` as the package leaves it: door.sys and door32.sys in
        lower case under tmp/<node>, the door on an 80 x 24 terminal."""
        node_dir = make_node_dir(self.root, number, "tmp/{}")
        write_door_sys(node_dir, name, number, file_name="door.sys")
        write_door32_sys(node_dir, 0, 0, name, number, file_name="door32.sys")
        caller = PtyCaller([self.door, node_dir], self.root, pty_rows=24,
                           shown_before=PACKAGE_SCREEN, **typing)
        self.callers.append(caller)
        return caller

    def test_the_packages_screen_is_gone_and_its_key_does_not_answer_the_pause(self):
        # The package reads the caller's "N" and Enter, and a second Enter
        # typed ahead waits in its terminal (cooked, so echoed) for the door.
        caller = self.node(1, "Ann Tester", menu_choice="N", typed_ahead="\r")
        self.assertIn("[Time Left 240m]-> N", caller.row(25))
        caller.wait_for("PAUSE")
        for row in (24, 25):
            self.assertEqual(caller.row(row).strip(), "", caller.text())
        self.assertNotIn("Doors", caller.text())
        # Still at the opening screen: the Enter answered nothing.
        self.assertNotIn("Play Nibblet", caller.text())
        caller.send(" ")
        caller.wait_for("Play Nibblet")
        caller.hang_up(signal_first=True)
        self.assertEqual(caller.wait_exit(), 0)
        [entry] = read_call_log(self.door)
        self.assertEqual((entry["caller"], entry["end"]), ("Ann Tester", "hung-up"))

    def test_a_terminal_closed_under_the_door_is_logged_as_a_hang_up(self):
        for where in ("the opening screen", "the main menu"):
            with self.subTest(where=where):
                caller = self.node(2, "Bob Tester")
                caller.wait_for("PAUSE")
                if where == "the main menu":
                    caller.send(" ")
                    caller.wait_for("Play Nibblet")
                caller.hang_up()  # the kernel sends SIGHUP, the reads fail
                self.assertEqual(caller.wait_exit(), 0)
                entry = read_call_log(self.door)[-1]
                self.assertEqual((entry["caller"], entry["end"]), ("Bob Tester", "hung-up"))

    def test_synchronets_upper_case_door_sys_named_by_its_path(self):
        """Synchronet writes DOOR.SYS in upper case (its Lowercase Filename is
        No unless changed) in the node directory and hands the door line its
        path (%f); the same path written in lower case finds it as well."""
        for number, given in ((3, "DOOR.SYS"), (4, "door.sys")):
            with self.subTest(given=given):
                node_dir = make_node_dir(self.root, number, "sbbs/node{}")
                write_door_sys(node_dir, "Cy Tester", number)
                self.assertEqual(os.listdir(node_dir), ["DOOR.SYS"])
                caller = PtyCaller([self.door, os.path.join(node_dir, given)], self.root)
                self.callers.append(caller)
                caller.wait_for("PAUSE")
                caller.hang_up(signal_first=True)
                self.assertEqual(caller.wait_exit(), 0)
                entry = read_call_log(self.door)[-1]
                self.assertEqual((entry["caller"], entry["end"]), ("Cy Tester", "hung-up"))


if __name__ == "__main__":
    unittest.main()
