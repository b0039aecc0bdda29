"""The door comes up as a local session in a real terminal, shows its status
line, and F9 ends it with exit code 0 and the terminal given back."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import read_call_log  # noqa: E402
from terminal import BUILD, F9, HOME, Terminal  # noqa: E402


class DoorStartUp(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        with open(os.path.join(self.directory.name, "door.cfg"), "w") as config:
            config.write("GAP\r\nC:\\BBS\r\n\r\n\r\n0\r\n")

    def tearDown(self):
        self.directory.cleanup()

    def test_local_logon_status_line_and_f9(self):
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"], self.directory.name)
        term.wait_for("Please enter your name:")
        term.send("Ann Tester\r")
        term.wait_for("Ann Tester", row=24)
        self.assertIn("(LOCAL)", term.row(25))
        self.assertIn("Security Level: 0", term.row(25))
        self.assertIn("Time Left : 60", term.row(25))
        self.assertIn("[HOME] For Help", term.row(25))
        # The status line is black on light grey.
        self.assertEqual(term.cell(2, 24).bg, "white")
        term.send(HOME)
        term.wait_for("[F9]/[^C] Quit Door", row=24)
        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)
        # ncurses left the alternate screen: the terminal is back as it was.
        self.assertIn("\x1b[?1049l", term.raw[term.raw.rfind("\x1b[?1049h"):])

    def test_ctrl_c_at_the_console_ends_the_door_as_f9_does(self):
        # At the local logon's question and at the opening screen's pause.
        for typed_name in (False, True):
            with self.subTest(typed_name=typed_name):
                term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"],
                                self.directory.name)
                term.wait_for("Please enter your name:")
                if typed_name:
                    term.send("Ann Tester\r")
                    term.wait_for("PAUSE")
                term.send("\x03")
                self.assertEqual(term.wait_exit(), 0)
                self.assertIn("\x1b[?1049l", term.raw[term.raw.rfind("\x1b[?1049h"):])
        self.assertEqual([entry["end"] for entry in read_call_log(self.directory.name)],
                         ["sysop-quit"])

    def test_skipped_maze_is_told_after_the_terminal_is_given_back(self):
        with open(os.path.join(self.directory.name, "MAZE.1"), "w") as maze:
            maze.write(" " * 40 + "\r\n")  # neither Nibblet nor ghosts
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"], self.directory.name)
        term.wait_for("Please enter your name:")
        term.send("Ann Tester\r")
        term.wait_for("PAUSE")
        term.send(" ")
        term.wait_for("Play Nibblet")
        term.send("p")
        term.wait_for("Today's High")
        term.send(" ")
        term.wait_for("Round Number")
        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)
        after = term.raw[term.raw.rfind("\x1b[?1049l"):]
        self.assertIn("nibblet: skipped MAZE.1: it has no start for Nibblet.", after)

    def test_sigterm_restores_the_terminal(self):
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"], self.directory.name)
        term.wait_for("Please enter your name:")
        term.child.kill(15)
        self.assertEqual(term.wait_exit(), 0)
        self.assertIn("\x1b[?1049l", term.raw[term.raw.rfind("\x1b[?1049h"):])

    def test_missing_configuration_file(self):
        term = Terminal(os.path.join(BUILD, "nibblet"), ["nothere.cfg"], self.directory.name)
        status = term.wait_exit()
        self.assertEqual(status, 0)

    def test_terminal_smaller_than_80_by_25(self):
        # A door directory that has had calls: the log is there to be written.
        os.mkdir(os.path.join(self.directory.name, "data"))
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"], self.directory.name,
                        columns=70, rows=20)
        status = term.wait_exit()
        # Like every start-up failure: exit code 0, the reason told, logged.
        self.assertEqual(status, 0)
        self.assertIn("The terminal is 70 x 20; it must be at least 80 x 25!", term.raw)
        entries = read_call_log(self.directory.name)
        self.assertEqual([(e["end"], e["exit"]) for e in entries], [("start-failed", "0")])

    def test_drop_file_without_a_caller_name(self):
        # A local call from DOOR.SYS whose name line holds blanks alone.
        os.mkdir(os.path.join(self.directory.name, "data"))
        os.mkdir(os.path.join(self.directory.name, "node1"))
        lines = ["COM0:", "0", "8", "1", "19200", "Y", "Y", "Y", "Y", "   ", "TOWN", "1", "2",
                 "PW", "100", "5", "01/01/96", "3600", "60", "GR"]
        with open(os.path.join(self.directory.name, "node1", "door.sys"), "w") as drop:
            drop.write("\r\n".join(lines) + "\r\n")
        with open(os.path.join(self.directory.name, "door.cfg"), "w") as config:
            config.write("GAP\r\nnode1\r\n\r\n\r\n0\r\n")
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg"], self.directory.name)
        self.assertEqual(term.wait_exit(), 0)
        self.assertIn("The drop file gives no caller name!", term.raw)
        entries = read_call_log(self.directory.name)
        self.assertEqual([(e["caller"], e["end"], e["exit"]) for e in entries],
                         [("", "start-failed", "0")])
        # No player was made for the nameless caller.
        self.assertFalse(os.path.exists(os.path.join(self.directory.name, "data", "NIBBLET.DAT")))

    def test_headless_without_a_terminal(self):
        import subprocess
        result = subprocess.run([os.path.join(BUILD, "nibblet"), "door.cfg", "/L"],
                                cwd=self.directory.name, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=20)
        self.assertEqual(result.returncode, 0)
        self.assertIn("needs the local console", result.stderr.decode("utf-8", "replace"))


if __name__ == "__main__":
    unittest.main()
