"""What the door says last stays readable after it gives the terminal back:
the terminal's own screen is restored (and the door's picture with it), so
the message is repeated on standard error, kept apart here from what the
terminal shows. Exit codes are as before."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from terminal import BUILD, F9, Terminal  # noqa: E402

NIBBLET = os.path.join(BUILD, "nibblet")


class MessagesAfterTheEnd(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = self.directory.name
        self.stderr = os.path.join(self.path, "stderr.txt")
        with open(os.path.join(self.path, "door.cfg"), "w") as config:
            config.write("GAP\r\n.\\\r\n\r\n\r\n0\r\n")

    def tearDown(self):
        self.directory.cleanup()

    def run_door(self, args):
        return Terminal(NIBBLET, args, self.path, stderr_path=self.stderr)

    def standard_error(self):
        with open(self.stderr, encoding="utf-8") as errors:
            return errors.read()

    def assert_terminal_given_back(self, term):
        self.assertIn("\x1b[?1049l", term.raw[term.raw.rfind("\x1b[?1049h"):])

    def test_a_start_up_failure_is_repeated_after_the_terminal_is_given_back(self):
        term = self.run_door(["nonexist.cfg", "/L"])
        self.assertEqual(term.wait_exit(), 0)
        # Shown on the door's screen, which the terminal then leaves ...
        self.assertIn("ERROR: Unable to open file 'nonexist.cfg'!", term.raw)
        self.assert_terminal_given_back(term)
        # ... and on standard error, once.
        self.assertEqual(self.standard_error(),
                         "nibblet: ERROR: Unable to open file 'nonexist.cfg'!\n")

    def test_the_farewell_of_a_normal_end(self):
        term = self.run_door(["door.cfg", "/L"])
        term.wait_for("Please enter your name:")
        term.send("Ann Tester\r")
        term.wait_for("PAUSE")
        term.send(" ")
        term.wait_for("Quit Nibblet")
        term.send("q")
        term.wait_for("Quit to BBS")
        term.send("q")
        term.wait_for("Thanks for playing")
        self.assertEqual(term.wait_exit(), 0)
        self.assert_terminal_given_back(term)
        self.assertEqual(self.standard_error(),
                         "Nibblet v1.0 - Thanks for playing, back to the BBS you go!\n")

    def test_a_fatal_error_is_on_standard_error_with_its_exit_code(self):
        # A file where the data directory belongs.
        with open(os.path.join(self.path, "data"), "w") as blocker:
            blocker.write("not a directory")
        term = self.run_door(["door.cfg", "/L"])
        term.wait_for("Please enter your name:")
        term.send("Ann Tester\r")
        self.assertEqual(term.wait_exit(), 17)
        self.assert_terminal_given_back(term)
        self.assertEqual(self.standard_error(),
                         "nibblet: Runtime error 17: cannot make directory 'data': File exists\n")

    def test_the_sysops_quit_key_says_nothing(self):
        term = self.run_door(["door.cfg", "/L"])
        term.wait_for("Please enter your name:")
        term.send("Ann Tester\r")
        term.wait_for("PAUSE")
        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)
        self.assertEqual(self.standard_error(), "")


if __name__ == "__main__":
    unittest.main()
