"""The sysop's shell-out on the real door in a pseudo-terminal: Alt-D at the
main menu hands the terminal to the shell named by the environment, and
after `exit` the menu is rebuilt on the local screen as it was. A shell that
cannot be started leaves the menu rebuilt and the call going on."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from terminal import BUILD, F9, Terminal  # noqa: E402

ALT_D = "\x1bd"


class SysopShell(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = self.directory.name
        with open(os.path.join(self.path, "door.cfg"), "w") as config:
            config.write("GAP\r\n.\\\r\n\r\n\r\n0\r\n")

    def tearDown(self):
        self.directory.cleanup()

    def log_on(self, env):
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"], self.path, env=env)
        term.wait_for("Please enter your name:")
        term.send("Sam Sysop\r")
        term.wait_for("PAUSE")  # the opening screen
        term.send(" ")
        term.wait_for("Play Nibblet")
        return term

    def window(self, term):
        """Rows 1-23 as the door drew them, without the last two cells of
        row 23, which the rebuilt screen leaves out."""
        rows = [term.row(number) for number in range(1, 24)]
        rows[22] = rows[22][:78]
        return rows

    def assert_window_rebuilt(self, term, before):
        term.wait_for("Play Nibblet")
        for _ in range(40):
            if self.window(term) == before:
                break
            term.pump(0.1)
        self.assertEqual(self.window(term), before)

    def test_shell_runs_and_the_menu_comes_back(self):
        # An empty COMSPEC counts as unset, so SHELL names the program.
        term = self.log_on({"COMSPEC": "", "SHELL": "/bin/sh", "PS1": "sysop$ "})
        before = self.window(term)

        term.send(ALT_D)
        term.wait_for("Type EXIT to return to the door.....")
        term.wait_for("sysop$ ")
        self.assertNotIn("Play Nibblet", term.text())
        term.send("echo shell-$((6*7)) in $(basename \"$PWD\")\r")
        term.wait_for("shell-42 in " + os.path.basename(self.path))
        term.send("exit\r")

        self.assert_window_rebuilt(term, before)
        # The door goes on reading keys from the local keyboard.
        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)

    def test_a_shell_that_cannot_start_leaves_the_call_going_on(self):
        missing = os.path.join(self.path, "no-such-shell")
        term = self.log_on({"COMSPEC": missing, "SHELL": "/bin/sh"})
        before = self.window(term)

        term.send(ALT_D)
        self.assert_window_rebuilt(term, before)
        term.send("i")
        term.wait_for("PAUSE")  # the instructions: the menu still answers
        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
