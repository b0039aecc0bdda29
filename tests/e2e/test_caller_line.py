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
# While the caller holds output, the game draws nothing at all; in play, a
# ghost's step goes out several times a second.
HELD_QUIET_SECONDS = 1.5
WAIT = 30.0  # generous: the machine may be loaded


def opening_drawn(caller):
    """The opening screen whole: its last row, the pause, with the cursor after it."""
    return "[■] PAUSE [■]" in caller.row(23) and caller.cursor() == (46, 23)


def main_menu_drawn(caller):
    """The main menu whole: the input bar's shadow below it, the panel's
    bottom edge, and the cursor back on the input bar."""
    return ("Quit Nibblet" in caller.row(11) and "▀" * 26 in caller.row(15)
            and caller.row(17).rstrip().endswith("▄█") and caller.cursor() == (36, 14))


def score(caller):
    """The score the game frame shows (row 7, right-hand box)."""
    digits = "".join(c for c in caller.row(7)[60:] if c.isdigit())
    return int(digits) if digits else None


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
        # The round starts with the first key; a dot eaten shows in the score.
        caller.wait_until(lambda: score(caller) == 0, "the score box at 0", WAIT)
        for key in ("4", "\x1b[A", "6", "\x1b[B", "8"):
            caller.send(key)
            caller.pump(0.2)  # a moment's travel before the next turn
        caller.wait_until(lambda: (score(caller) or 0) > 0, "Nibblet eating a dot", WAIT)

    def assert_prompt_end(self, caller):
        seconds, code = caller.hang_up()
        self.assertEqual(code, 0, caller.stderr_text())
        self.assertLess(seconds, HANG_UP_SECONDS + MARGIN)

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

    def test_trace_holds_both_directions_of_the_call_in_order(self):
        write_door_dir(self.path)
        caller = self.start("socketpair", ["--trace", "call.trace", "--line", "stdio", "door.cfg"])
        self.reach_main_menu(caller)
        self.assert_prompt_end(caller)
        trace = os.path.join(self.path, "call.trace")
        self.assertEqual(os.stat(trace).st_mode & 0o777, 0o600)
        with open(trace, encoding="ascii") as rows:
            lines = rows.read().splitlines()
        self.assertTrue(lines[0].startswith("# nibblet trace of "), lines[0])
        rows = [line.split(None, 2) for line in lines[1:]]
        times = [int(row[0]) for row in rows]
        self.assertEqual(times, sorted(times))
        # Each direction's bytes, in the order they went.
        sent = b"".join(bytes.fromhex(row[2][:48]) for row in rows if row[1] == ">")
        taken = b"".join(bytes.fromhex(row[2][:48]) for row in rows if row[1] == "<")
        # First the door asks the terminal where its cursor is (after a
        # three-byte UTF-8 glyph); the terminal's answer is the first thing
        # that comes back, and the caller's blank at the pause comes later.
        self.assertEqual(rows[0][1], ">")
        self.assertTrue(sent.startswith(b"\r\xe2\xa0\xa0\x1b[6n"), sent[:20])
        self.assertRegex(taken, rb"^\x1b\[\d+;\d+R")
        self.assertIn(b" ", taken[taken.index(b"R"):])
        self.assertIn(b"PAUSE", sent)
        self.assertIn(b"Quit Nibblet", sent)

    def test_cooked_echoing_pty_hangs_up_in_a_pause(self):
        write_door_dir(self.path)
        caller = self.start("pty")
        slave = caller.keep[0]
        modes = caller.line_modes
        self.assertTrue(modes[3] & termios.ECHO and modes[3] & termios.ICANON)
        caller.wait_for("PAUSE")
        # Raw while the door runs: nothing the caller types is echoed by the terminal.
        self.assertFalse(termios.tcgetattr(slave)[3] & termios.ECHO)
        self.assert_prompt_end(caller)

    def test_cooked_pty_gets_its_modes_back_after_sigterm(self):
        write_door_dir(self.path)
        caller = self.start("pty")
        slave = caller.keep[0]
        modes = caller.line_modes
        flags = caller.line_flags
        self.reach_main_menu(caller)
        caller.process.terminate()
        self.assertEqual(caller.process.wait(timeout=30), 0)
        self.assertEqual(termios.tcgetattr(slave), modes)
        self.assertEqual(fcntl.fcntl(slave, fcntl.F_GETFL), flags)

    def test_cooked_pty_plays_and_quits_and_gets_its_modes_back(self):
        write_door_dir(self.path)
        caller = self.start("pty")
        slave = caller.keep[0]
        modes = caller.line_modes
        flags = caller.line_flags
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
        caller.send("4")  # the round is on: the ghosts move from now on
        caller.wait_until(lambda: (score(caller) or 0) > 0, "the round under way", WAIT)
        caller.send(b"\x13")  # XOFF
        # What was already on its way may still come; then the line falls
        # silent, which in play only a hold explains.
        last_arrival = [time.monotonic(), len(caller.received)]

        def silent():
            if len(caller.received) != last_arrival[1]:
                last_arrival[:] = [time.monotonic(), len(caller.received)]
            return time.monotonic() - last_arrival[0] >= HELD_QUIET_SECONDS

        caller.wait_until(silent, f"{HELD_QUIET_SECONDS} s without output after XOFF", WAIT)
        held_at = len(caller.received)
        held_screen = caller.text()
        # XON lets the game go on from where it stood: the ghosts move again.
        caller.send(b"\x11")
        caller.wait_until(lambda: caller.text() != held_screen, "the game going on after XON",
                          WAIT)
        self.assertGreater(len(caller.received), held_at)
        self.assert_prompt_end(caller)

    def test_a_utf8_caller_sees_the_same_picture_as_a_cp437_caller(self):
        # In lean output and in the door's own bytes: four pictures, one look.
        pictures = {}
        for output in ("lean", "literal"):
            for charset in ("cp437", "utf8"):
                write_door_dir(self.path)
                caller = self.start("socketpair", charset=charset, output=output)
                caller.wait_until(lambda: opening_drawn(caller), "the opening screen", WAIT)
                opening = caller.text()
                caller.send(" ")
                caller.wait_until(lambda: main_menu_drawn(caller), "the main menu", WAIT)
                pictures[(output, charset)] = (opening, caller.text())
                self.assert_prompt_end(caller)
        self.assertIn("╦", pictures[("lean", "utf8")][0])
        for key, picture in pictures.items():
            self.assertEqual(picture, pictures[("lean", "cp437")], key)


if __name__ == "__main__":
    unittest.main()
