"""The BBS's time left holds on every call, and a caller whose time runs
out sees the notice before the door ends. The door runs under libfaketime
at twenty times the speed, so a minute passes in three seconds."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import (BbsTestCase, PtyCaller, make_node_dir, read_call_log,  # noqa: E402
                      write_door_sys)

FAKETIME_LIB = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"
FAST = {"LD_PRELOAD": FAKETIME_LIB, "FAKETIME": "+0 x20"}
NOTICE = "Sorry, your time has expired!"


@unittest.skipUnless(os.path.exists(FAKETIME_LIB), "libfaketime is not installed")
class TimeLeft(BbsTestCase):
    def call(self, minutes, name="Ann Tester"):
        node = make_node_dir(self.root, 1)
        write_door_sys(node, name, 1, minutes=minutes)
        environment = dict(FAST)
        asan = os.environ.get("ASAN_OPTIONS", "")
        environment["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"
        caller = PtyCaller([self.door, node], self.door, env=environment)
        self.callers.append(caller)
        return caller

    def wait_for_time_up(self, caller, in_the_menu):
        caller.wait_for("hungry callers")
        if in_the_menu:
            caller.wait_for("PAUSE")  # keys before the pause are typed ahead
            caller.send(" ")
            caller.wait_for("Play Nibblet")
        # The caller waits until the minute is gone.
        caller.wait_for(NOTICE, timeout=60)
        self.assertEqual(caller.wait_exit(timeout=60), 0)
        self.assertIn(NOTICE.encode("ascii"), caller.raw)
        self.assertEqual(read_call_log(self.door)[-1]["end"], "time-up")

    def test_a_new_player_with_one_minute_sees_the_notice(self):
        for in_the_menu in (False, True):
            with self.subTest(in_the_menu=in_the_menu):
                name = "New In The Menu" if in_the_menu else "New At The Opening"
                self.wait_for_time_up(self.call(1, name), in_the_menu)

    def test_a_later_call_of_the_day_keeps_to_the_bbss_minute(self):
        first = self.call(60)
        first.wait_for("hungry callers")
        first.wait_for("PAUSE")  # keys before the pause are typed ahead
        first.send(" ")
        first.wait_for("Play Nibblet")
        first.send("Q")
        first.wait_for("Quit to BBS")
        first.send("Q")
        self.assertEqual(first.wait_exit(timeout=60), 0)
        self.wait_for_time_up(self.call(1), True)


if __name__ == "__main__":
    unittest.main()
