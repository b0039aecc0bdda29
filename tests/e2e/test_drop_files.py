"""The real door started by a BBS from its drop file: the caller's name from
DOOR.SYS or DOOR32.SYS reaches the status line, and a missing drop file ends
the door with its message on standard error and exit code 0."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from terminal import BUILD, F9, Terminal  # noqa: E402

NIBBLET = os.path.join(BUILD, "nibblet")


def door_sys(name):
    # Port, speed, data bits, node, locked rate, four flags, name, city, two
    # phones, password, security, calls, last call, seconds and minutes
    # left, graphics, page length, expert mode.
    lines = ["COM0:", "0", "8", "1", "19200", "Y", "Y", "Y", "Y", name, "ANYTOWN",
             "555-1212", "555-1212", "SECRET", "110", "5", "01/01/96", "3600", "60", "GR",
             "23", "Y"]
    return "".join(line + "\r\n" for line in lines)


def door32_sys(name):
    # Comm type 0 (local), handle, speed, BBS, record, real name, handle,
    # security, minutes, emulation, node.
    lines = ["0", "0", "0", "Linux BBS 1.0", "12", name, "Jane", "120", "45", "1", "2"]
    return "".join(line + "\n" for line in lines)


class DropFiles(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        # The BBS writes its drop files into a per-node directory.
        os.mkdir(os.path.join(self.directory.name, "Node1"))

    def tearDown(self):
        self.directory.cleanup()

    def write(self, name, contents, newline=""):
        with open(os.path.join(self.directory.name, name), "w", newline=newline,
                  encoding="latin-1") as f:
            f.write(contents)

    def play_until_status_line(self, bbs_type, drop_name, contents, name, security):
        self.write("door.cfg", bbs_type + "\r\nnode1\r\n\r\n\r\n0\r\n")
        self.write(os.path.join("Node1", drop_name), contents)
        term = Terminal(NIBBLET, ["door.cfg"], self.directory.name)
        term.wait_for(name, row=24, timeout=20)
        # The console may draw row 25 a moment after row 24.
        term.wait_for("(LOCAL)", row=25, timeout=20)
        self.assertIn("Security Level: " + security, term.row(25))
        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)
        return term

    def test_door_sys_names_the_caller(self):
        self.play_until_status_line("GAP", "door.sys", door_sys("JOHN DOE"), "JOHN DOE", "110")

    def test_door32_sys_names_the_caller(self):
        self.play_until_status_line("door32", "DOOR32.SYS", door32_sys("Jane Caller"),
                                    "Jane Caller", "120")

    def test_control_characters_never_reach_the_screen(self):
        term = self.play_until_status_line("GAP", "Door.Sys", door_sys("EVIL\x1b[2J\x07 DOE"),
                                           "EVIL[2J DOE", "110")
        self.assertNotIn("\x1b[2J\x07", term.raw)

    def test_missing_drop_file_is_told_on_standard_error(self):
        self.write("door.cfg", "WWIV\r\nnode1\r\n\r\n\r\n0\r\n")
        result = subprocess.run([NIBBLET, "door.cfg"], cwd=self.directory.name,
                                stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        self.assertEqual(result.returncode, 0)
        # Plain text with the path as it is on disk: a BBS that runs the door
        # on a pseudo-terminal shows this to its caller.
        self.assertEqual(result.stderr, b"nibblet: ERROR: Node1/CHAIN.TXT not found!\n")


if __name__ == "__main__":
    unittest.main()
