"""One caller on two nodes at once: the second call says so, is logged as
already-playing and leaves the record alone; a call that crashed or hung up
never keeps the caller out of the next one."""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import (BbsTestCase, PtyCaller, make_node_dir, read_call_log,  # noqa: E402
                      write_door_sys)

OPENING = "hungry callers"
ALREADY = "already playing Nibblet on another node"


class OneCallerTwoNodes(BbsTestCase):
    def start(self, node, name="Ann Tester"):
        node_dir = make_node_dir(self.root, node)
        write_door_sys(node_dir, name, node)
        caller = PtyCaller([self.door, node_dir], self.door)
        self.callers.append(caller)
        return caller

    def players(self):
        with open(os.path.join(self.door, "data", "NIBBLET.DAT"), "rb") as players:
            return players.read()

    def leave(self, caller):
        caller.wait_for("PAUSE")  # keys before the pause are typed ahead
        caller.send(" ")
        caller.wait_for("Play Nibblet")
        caller.send("Q")
        caller.wait_for("Quit to BBS")
        caller.send("Q")
        self.assertEqual(caller.wait_exit(), 0)

    def test_the_second_call_is_told_and_touches_nothing(self):
        first = self.start(1)
        first.wait_for(OPENING)
        before = self.players()
        # The same caller as another drop file spells the name.
        second = self.start(2, "  ANN TESTER ")
        second.wait_for(ALREADY)
        self.assertEqual(second.wait_exit(), 0)
        self.assertNotIn(OPENING, second.text())
        self.assertEqual(self.players(), before)
        self.leave(first)
        ends = [(entry["caller"], entry["end"]) for entry in read_call_log(self.door)]
        self.assertEqual(ends, [("ANN TESTER", "already-playing"), ("Ann Tester", "left")])
        # Another caller on the second node meanwhile is not held up.
        other = self.start(2, "Bob Tester")
        other.wait_for(OPENING)
        self.leave(other)

    def test_a_crashed_or_dropped_call_never_keeps_the_caller_out(self):
        for end in ("crash", "hang-up"):
            with self.subTest(end):
                gone = self.start(1)
                gone.wait_for(OPENING)
                if end == "crash":
                    os.kill(gone.child.pid, signal.SIGKILL)
                    gone.child.wait()
                else:
                    gone.hang_up()
                    self.assertEqual(gone.wait_exit(), 0)
                again = self.start(2)
                again.wait_for(OPENING)
                self.leave(again)


if __name__ == "__main__":
    unittest.main()
