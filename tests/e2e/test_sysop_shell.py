"""The sysop's shell-out on the real door in a pseudo-terminal: Alt-D at the
main menu hands the terminal to the shell named by the environment, and
after `exit` the menu is rebuilt on the local screen as it was. A remote
caller on a telnet socket meanwhile sees the sysop's notice, and then the
menu rebuilt on their terminal too, in either output mode. A shell that
cannot be started leaves the menu rebuilt and the call going on."""

import codecs
import os
import socket
import sys
import tempfile
import time
import unittest

import pyte

sys.path.insert(0, os.path.dirname(__file__))
from caller import AnsweringScreen, Caller  # noqa: E402
from terminal import BUILD, F9, Terminal  # noqa: E402

# Alt-D as a terminal sends it: ESC and the letter, written together.
ALT_D = "\x1bd"
WAIT = 30.0  # generous: the machine may be loaded

# Run as the program in the sysop's terminal: connects to the test's
# listening socket, as a BBS's telnet server holds the caller's connection,
# puts it on descriptor 5 (inherited, as a BBS hands it to a door) and
# becomes the door.
BBS_STAND_IN = """
import os, socket, sys
connection = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
os.dup2(connection.fileno(), 5)
os.execv(sys.argv[2], sys.argv[2:])
"""
SOCKET_FD = 5


class TelnetCaller(Caller):
    """The caller's terminal at the other end of a telnet socket the test
    holds; the door itself runs in the sysop's terminal."""

    def __init__(self, sock):  # pylint: disable=super-init-not-called
        self.kind = "telnet"
        self.charset = "cp437"
        self.telnet = True
        self.screen = AnsweringScreen(80, 25)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.received = b""
        self.iac = b""
        self.sock = sock
        self.read_fd = self.write_fd = sock.fileno()
        self.keep = []
        self.process = None
        os.set_blocking(self.read_fd, False)

    def stderr_text(self):
        return "(the door's standard error is the sysop's terminal)"


def main_menu_drawn(screen):
    """The main menu whole on `screen` (a Terminal or a Caller): the input
    bar's shadow below it, the panel's bottom edge, and the cursor back on
    the input bar, where the door waits for a key."""
    return ("Quit Nibblet" in screen.row(11) and "▀" * 26 in screen.row(15)
            and screen.row(17).rstrip().endswith("▄█") and screen.cursor() == (36, 14))


def caller_reader(caller):
    def read(seconds):
        caller.pump(seconds)
        return caller.received
    return read


def window_of(screen):
    """Rows 1-23 of a pyte screen (a Terminal's or a Caller's), every cell
    with its colours; a blank's foreground shows nowhere, so it is left out,
    and the terminal's default colours count as the PC's light grey on black."""
    def cell(char):
        background = "black" if char.bg == "default" else char.bg
        if char.data == " ":
            return (char.data, background)
        return (char.data, background, "white" if char.fg == "default" else char.fg, char.bold)
    return [[cell(screen.buffer[y][x]) for x in range(80)] for y in range(23)]


def wait_for_window(read, screen, expected, timeout=WAIT):
    deadline = time.monotonic() + timeout
    while window_of(screen) != expected and time.monotonic() < deadline:
        read(0.1)
    return window_of(screen)


class SysopShell(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.path = self.directory.name
        with open(os.path.join(self.path, "door.cfg"), "w") as config:
            config.write("GAP\r\n.\\\r\n\r\n\r\n0\r\n")

    def tearDown(self):
        self.directory.cleanup()

    @staticmethod
    def reader(term):
        def read(seconds):
            term.pump(seconds)
            return term.raw
        return read

    def log_on(self, env):
        term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"], self.path, env=env)
        term.wait_for("Please enter your name:", WAIT)
        term.send("Sam Sysop\r")
        term.wait_for("PAUSE", WAIT)  # the opening screen
        term.send(" ")
        term.wait_until(lambda: main_menu_drawn(term), "the main menu", WAIT)
        return term

    def window(self, term):
        """Rows 1-23 as the door drew them, every cell."""
        return window_of(term.screen)

    def assert_window_rebuilt(self, term, before):
        term.wait_for("Play Nibblet", WAIT)
        self.assertEqual(wait_for_window(self.reader(term), term.screen, before), before)

    def test_shell_runs_and_the_menu_comes_back(self):
        # An empty COMSPEC counts as unset, so SHELL names the program.
        term = self.log_on({"COMSPEC": "", "SHELL": "/bin/sh", "PS1": "sysop$ "})
        before = self.window(term)

        term.send(ALT_D)
        term.wait_for("Type EXIT to return to the door.....", WAIT)
        term.wait_for("sysop$ ", WAIT)
        self.assertNotIn("Play Nibblet", term.text())
        term.send("echo shell-$((6*7)) in $(basename \"$PWD\")\r")
        term.wait_for("shell-42 in " + os.path.basename(self.path), WAIT)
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
        term.wait_for("PAUSE", WAIT)  # the instructions: the menu still answers
        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)

    def remote_call(self, output_args):
        """The door on a caller's telnet socket (DOOR32.SYS, comm type 2)
        with the sysop's console in a terminal; gives both ends at the main
        menu."""
        with open(os.path.join(self.path, "door.cfg"), "w") as config:
            config.write("DOOR32\r\n.\\\r\n\r\n\r\n0\r\n")
        with open(os.path.join(self.path, "DOOR32.SYS"), "w") as drop:
            drop.write("\r\n".join(["2", str(SOCKET_FD), "38400", "Test BBS", "1", "Jane Caller",
                                     "Jane", "10", "60", "1", "1"]) + "\r\n")
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        listener.settimeout(WAIT)
        port = str(listener.getsockname()[1])
        env = {"COMSPEC": "", "SHELL": "/bin/sh", "PS1": "sysop$ "}
        term = Terminal(sys.executable,
                        ["-c", BBS_STAND_IN, port, os.path.join(BUILD, "nibblet")] + output_args +
                        ["door.cfg"], self.path, env=env)
        try:
            connection, _ = listener.accept()
        finally:
            listener.close()
        caller = TelnetCaller(connection)
        self.addCleanup(connection.close)
        caller.wait_for("PAUSE", WAIT)  # the opening screen
        caller.send(" ")
        caller.wait_for("Play Nibblet", WAIT)
        caller.wait_until(lambda: main_menu_drawn(caller), "the caller's main menu", WAIT)
        term.wait_until(lambda: main_menu_drawn(term), "the sysop's main menu", WAIT)
        return term, caller

    def test_the_remote_caller_sees_the_notice_and_then_the_menu_again(self):
        for output_args in ([], ["--output", "literal"]):
            with self.subTest(output=output_args or "lean"):
                term, caller = self.remote_call(output_args)
                local_before = self.window(term)
                caller_before = window_of(caller.screen)
                self.assertIn("Play Nibblet", caller.text())

                term.send(ALT_D)
                caller.wait_for("Your sysop has dropped to DOS.....", WAIT)
                term.wait_for("sysop$ ", WAIT)
                self.assertIn("Type EXIT to return to the door.....", term.text())
                # The sysop's screen stays the sysop's.
                self.assertNotIn("Type EXIT", caller.text())
                self.assertNotIn("sysop$", caller.text())
                term.send("exit\r")

                self.assert_window_rebuilt(term, local_before)
                self.assertEqual(wait_for_window(caller_reader(caller), caller.screen, caller_before),
                                 caller_before)
                # The call goes on: the caller's next key is answered.
                caller.send("i")
                caller.wait_for("PAUSE", WAIT)
                caller.sock.close()  # the caller hangs up: the door ends as it should
                self.assertEqual(term.wait_exit(WAIT), 0)


if __name__ == "__main__":
    unittest.main()
