"""The door's call log: each call of the real door adds one line to
data/NIBBLET.LOG naming how it ended, and a log that cannot be written
changes nothing about the call."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import read_call_log  # noqa: E402
from terminal import BUILD, F9, Terminal  # noqa: E402



class CallLog(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = self.directory.name
        with open(os.path.join(self.path, "door.cfg"), "w") as config:
            config.write("GAP\r\n.\\\r\n\r\n\r\n0\r\n")
        self.log = os.path.join(self.path, "data", "NIBBLET.LOG")

    def tearDown(self):
        self.directory.cleanup()

    def call(self, name, end):
        """A local call that logs on as `name` and is ended by `end`(terminal)."""
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"], self.path)
        term.wait_for("Please enter your name:")
        term.send(name + "\r")
        term.wait_for(name, row=24)
        end(term)
        return term.wait_exit()

    def test_each_call_adds_one_line_with_its_end(self):
        self.assertEqual(self.call("Ann Tester", lambda term: term.send(F9)), 0)
        self.assertEqual(self.call('Bob "Bobby" Jones', lambda term: term.child.kill(15)), 0)
        entries = read_call_log(self.path)
        self.assertEqual(len(entries), 2, entries)
        fields = [(e["line"], e["caller"], e["end"], e["exit"], e["games"], e["best"])
                  for e in entries]
        self.assertEqual(fields, [("local", "Ann Tester", "sysop-quit", "0", "0", "0"),
                                  ("local", r'Bob \"Bobby\" Jones', "signal", "0", "0", "0")])

    def test_a_log_that_cannot_be_written_changes_nothing(self):
        os.makedirs(self.log)  # a directory where the log should be
        self.assertEqual(self.call("Ann Tester", lambda term: term.send(F9)), 0)
        self.assertEqual(os.listdir(self.log), [])
        # The player was stored as in any call.
        self.assertTrue(os.path.getsize(os.path.join(self.path, "data", "NIBBLET.DAT")) > 0)


if __name__ == "__main__":
    unittest.main()
