"""Runs a real program in an 80 x 25 pseudo-terminal and keeps a pyte screen
of what it shows, so end-to-end tests can read rows and wait for texts."""

import os
import time

import pexpect
import pyte

BUILD = os.environ.get("NIBBLET_BUILD", os.path.join(os.path.dirname(__file__), "../../build"))
SOURCE = os.environ.get("NIBBLET_SOURCE", os.path.join(os.path.dirname(__file__), "../.."))

# Keys as xterm sends them in application cursor mode; the programs know the
# other terminal families' sequences as well, whatever TERM says.
F9 = "\x1b[20~"
F10 = "\x1b[21~"
HOME = "\x1bOH"
END = "\x1bOF"
UP, DOWN, RIGHT, LEFT = "\x1bOA", "\x1bOB", "\x1bOC", "\x1bOD"
ENTER = "\r"
ESC = "\x1b"


class Terminal:
    def __init__(self, program, args, cwd, columns=80, rows=25, env=None, stderr_path=None):
        """`stderr_path`: standard error goes to that file instead of the
        terminal, kept apart from what the terminal shows."""
        environment = dict(os.environ)
        environment.update({"TERM": "xterm-256color", "LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"})
        environment.update(env or {})
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.Stream(self.screen)
        self.raw = ""
        if stderr_path is not None:
            environment["TERMINAL_STDERR"] = stderr_path
            args = ["-c", 'exec "$0" "$@" 2>"$TERMINAL_STDERR"', program] + list(args)
            program = "/bin/sh"
        self.child = pexpect.spawn(program, args, cwd=cwd, env=environment,
                                   dimensions=(rows, columns), encoding="utf-8",
                                   codec_errors="replace")

    def pump(self, seconds=0.05):
        """Reads whatever the program wrote within `seconds`."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                data = self.child.read_nonblocking(65536, timeout=max(0.0, deadline - time.monotonic()))
                self.raw += data
                self.stream.feed(data)
            except pexpect.TIMEOUT:
                return
            except pexpect.EOF:
                return
            if time.monotonic() >= deadline:
                return

    def row(self, number):
        """Row `number` (1-based) as text."""
        return self.screen.display[number - 1]

    def text(self):
        return "\n".join(self.screen.display)

    def cursor(self):
        """The cursor's 1-based (column, row)."""
        return self.screen.cursor.x + 1, self.screen.cursor.y + 1

    def wait_until(self, condition, what, timeout=30.0):
        """Reads until `condition()` holds, `what` naming it if it never does."""
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() >= deadline or not self.child.isalive():
                self.pump(0.05)
                if condition():
                    return
                raise AssertionError(f"never saw {what}; screen:\n{self.text()}")
            self.pump(0.05)

    def wait_for(self, needle, timeout=30.0, row=None):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump(0.05)
            haystack = self.row(row) if row else self.text()
            if needle in haystack:
                return
            if not self.child.isalive() and needle not in haystack:
                self.pump(0.05)
                haystack = self.row(row) if row else self.text()
                if needle in haystack:
                    return
                break
        raise AssertionError(f"{needle!r} did not appear; screen:\n{self.text()}")

    def wait_until(self, condition, what, timeout=10.0):
        """Reads until `condition`() holds; fails naming `what` otherwise."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump(0.05)
            if condition():
                return
            if not self.child.isalive():
                self.pump(0.05)
                if condition():
                    return
                break
        raise AssertionError(f"never saw {what}; screen:\n{self.text()}")

    def send(self, keys):
        self.child.send(keys)

    def wait_exit(self, timeout=30.0):
        deadline = time.monotonic() + timeout
        while self.child.isalive() and time.monotonic() < deadline:
            self.pump(0.05)
        self.pump(0.05)
        self.child.close()
        return self.child.exitstatus

    def cell(self, column, row):
        """The pyte character (with .fg, .bg, .bold) at 1-based (column, row)."""
        return self.screen.buffer[row - 1][column - 1]
