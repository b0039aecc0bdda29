"""Remote calls end to end: the real door on each of its lines, with a
terminal emulator playing the caller. The caller sees the opening screen and
the main menu, plays with the keypad digits and the arrow keys, may hold
output with XOFF, and hangs up; the door then ends with exit code 0 at once,
and gives standard input's terminal back as it found it."""

import fcntl
import os
import sys
import tempfile
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from caller import DOOR_SYS, Caller, telnet_pair, write_door_dir  # noqa: E402

# A hang-up must end the door within a second; the margin is for a loaded machine.
HANG_UP_SECONDS = 1.0
MARGIN = 1.5


class CallerLine(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = self.directory.name
        self.callers = []

    def tearDown(self):
        for caller in self.callers:
            caller.close()
        self.directory.cleanup()

    def start(self, kind, args=None, charset="cp437", extra_fds=(), output=None):
        if args is None:
            args = ["--line", "stdio", "door.cfg"]
        if charset == "utf8":
            args = ["--charset", "utf8"] + args
        if output is not None:
            args = ["--output", output] + args
        caller = Caller(args, self.path, kind, charset, extra_fds)
        self.callers.append(caller)
        return caller

    def reach_main_menu(self, caller):
        caller.wait_for("PAUSE")  # the opening screen
        self.assertIn("╦", caller.text())  # the logo's CP437 frame reached the caller as glyphs
        caller.send(" ")
        caller.wait_for("Play Nibblet")
        self.assertIn("Quit Nibblet", caller.text())

    def start_a_game(self, caller):
        caller.send("p")
        caller.wait_for("Today's High")
        caller.send(" ")
        caller.wait_for("Round Number")

    def play_a_few_moves(self, caller):
        before = caller.text()
        for key in ("4", "\x1b[A", "6", "\x1b[B", "8"):
            caller.send(key)
            caller.pump(0.2)
        caller.pump(0.3)
        self.assertNotEqual(before, caller.text())  # Nibblet and the ghosts moved

    def assert_prompt_end(self, caller):
        seconds, code = caller.hang_up()
        self.assertEqual(code, 0, caller.stderr_text())
        self.assertLess(seconds, HANG_UP_SECONDS + MARGIN)

    def settled_text(self, caller, quiet=0.5, timeout=20.0):
        """The caller's screen once the door has stopped drawing."""
        deadline = time.monotonic() + timeout
        seen = len(caller.received)
        while time.monotonic() < deadline:
            caller.pump(quiet)
            if len(caller.received) == seen:
                return caller.text()
            seen = len(caller.received)
        raise AssertionError("the door never stopped drawing")

    def test_stdio_on_a_socket_pair_plays_and_hangs_up_mid_game(self):
        # Lean output (the default) and the door's own bytes alike.
        for output in (None, "literal"):
            with self.subTest(output=output or "lean"):
                write_door_dir(self.path)
                caller = self.start("socketpair", output=output)
                self.reach_main_menu(caller)
                self.start_a_game(caller)
                self.play_a_few_moves(caller)
                self.assert_prompt_end(caller)

    def test_stdio_on_pipes_hangs_up_at_the_main_menu(self):
        write_door_dir(self.path)
        caller = self.start("pipes")
        self.reach_main_menu(caller)
        self.assert_prompt_end(caller)

    def test_cooked_echoing_pty_hangs_up_in_a_pause(self):
        write_door_dir(self.path)
        caller = self.start("pty")
        slave = caller.keep[0]
        modes = caller.found_modes
        self.assertTrue(modes[3] & termios.ECHO and modes[3] & termios.ICANON)
        caller.wait_for("PAUSE")
        # Raw while the door runs: nothing the caller types is echoed by the terminal.
        self.assertFalse(termios.tcgetattr(slave)[3] & termios.ECHO)
        self.assert_prompt_end(caller)

    def test_cooked_pty_gets_its_modes_back_after_sigterm(self):
        write_door_dir(self.path)
        caller = self.start("pty")
        slave = caller.keep[0]
        modes = caller.found_modes
        flags = caller.found_flags
        self.reach_main_menu(caller)
        caller.process.terminate()
        self.assertEqual(caller.process.wait(timeout=30), 0)
        self.assertEqual(termios.tcgetattr(slave), modes)
        self.assertEqual(fcntl.fcntl(slave, fcntl.F_GETFL), flags)

    def test_cooked_pty_plays_and_quits_and_gets_its_modes_back(self):
        write_door_dir(self.path)
        caller = self.start("pty")
        slave = caller.keep[0]
        modes = caller.found_modes
        flags = caller.found_flags
        self.reach_main_menu(caller)
        self.start_a_game(caller)
        self.play_a_few_moves(caller)
        caller.send("q")  # ends the game
        caller.wait_for("PAUSE")
        caller.send(" ")
        caller.wait_for("Play Again")
        caller.send("n")
        caller.wait_for("Quit to BBS")
        caller.send("q")
        self.assertEqual(caller.process.wait(timeout=30), 0)
        self.assertEqual(termios.tcgetattr(slave), modes)
        self.assertEqual(fcntl.fcntl(slave, fcntl.F_GETFL), flags)

    def test_telnet_socket_from_door32_sys(self):
        mine, theirs = telnet_pair()
        write_door_dir(self.path, "DOOR32", "DOOR32.SYS",
                       ["2", str(theirs.fileno()), "38400", "Test BBS", "1", "Jane Caller",
                        "Jane", "10", "60", "1", "1"])
        caller = self.start("telnet", ["door.cfg"], extra_fds=(mine, theirs))
        caller.wait_for("PAUSE")
        raw = caller.received
        self.assertNotIn(b"\xff", raw)  # every telnet command was taken out above
        caller.send(" ")
        caller.wait_for("Play Nibblet")
        # A 0xFF from the caller arrives doubled on the wire and is one byte
        # to the door: the key after it is not swallowed as a telnet command.
        caller.send(b"\xff\xff" + b"p")
        caller.wait_for("Today's High")
        caller.send(b"\r\n")  # Enter as a telnet client sends it: one key
        caller.wait_for("Round Number")
        self.play_a_few_moves(caller)
        self.assert_prompt_end(caller)

    def test_serial_device_holds_output_at_xoff_and_hangs_up_mid_game(self):
        write_door_dir(self.path, drop_lines=["COM1:", "19200"] + DOOR_SYS[2:])
        caller = self.start("serial", ["door.cfg"])
        self.reach_main_menu(caller)
        self.start_a_game(caller)
        caller.send("4")
        caller.pump(0.3)
        caller.send(b"\x13")  # XOFF
        caller.pump(0.3)  # what was on its way
        held_at = len(caller.received)
        caller.pump(1.0)
        self.assertEqual(len(caller.received), held_at)  # the ghosts' moves are held
        caller.send(b"\x11")  # XON
        caller.pump(0.5)
        self.assertGreater(len(caller.received), held_at)
        self.assert_prompt_end(caller)

    def test_a_utf8_caller_sees_the_same_picture_as_a_cp437_caller(self):
        # In lean output and in the door's own bytes: four pictures, one look.
        pictures = {}
        for output in ("lean", "literal"):
            for charset in ("cp437", "utf8"):
                write_door_dir(self.path)
                caller = self.start("socketpair", charset=charset, output=output)
                caller.wait_for("PAUSE")
                opening = self.settled_text(caller)
                caller.send(" ")
                caller.wait_for("Play Nibblet")
                pictures[(output, charset)] = (opening, self.settled_text(caller))
                self.assert_prompt_end(caller)
        self.assertIn("╦", pictures[("lean", "utf8")][0])
        for key, picture in pictures.items():
            self.assertEqual(picture, pictures[("lean", "cp437")], key)


if __name__ == "__main__":
    unittest.main()
