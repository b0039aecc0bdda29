"""The door behind a BBS that relays its output to the caller (node-pty,
WWIV's relay, any telnet path): the caller sees the door's bytes some tens
of milliseconds after the door wrote them. A key the caller sends after the
door flushed its opening screen, but before the relay delivered it, was typed
before the caller saw that screen and must not answer its pause. The caller's
charset is asked of the terminal at the start: a UTF-8 terminal gets UTF-8,
a CP437 one CP437, and so does a UTF-8 caller behind a BBS that turns the
door's CP437 into UTF-8 for it."""

import codecs
import os
import select
import socket
import subprocess
import sys
import tempfile
import time
import unittest

import pyte

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import read_call_log  # noqa: E402
from caller import AnsweringScreen, cp437_text, write_door_dir  # noqa: E402
from terminal import BUILD  # noqa: E402

RELAY_DELAY = 0.06  # seconds between the door's write and the caller's screen
WAIT = 30.0


class RelayedCaller:
    """The door on standard I/O (a socket pair) and, between it and the
    caller's pyte terminal, a relay that holds each piece of the door's
    output for RELAY_DELAY. `screen_charset` is how the caller's terminal
    reads; `translate` makes the relay turn CP437 into UTF-8, as a BBS does
    for its UTF-8 callers."""

    def __init__(self, cwd, screen_charset="cp437", translate=False, options=()):
        self.screen = AnsweringScreen(80, 25)
        self.stream = pyte.Stream(self.screen)
        self.utf8 = screen_charset == "utf8"
        self.translate = translate
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.held = []  # (due time, bytes) not yet shown to the caller
        self.from_door = b""  # every byte the door wrote, as the relay took it
        mine, theirs = socket.socketpair()
        self.sock = mine
        self.process = subprocess.Popen(
            [os.path.join(os.environ.get("NIBBLET_BUILD", BUILD), "nibblet"), "--line", "stdio",
             *options, "door.cfg"],
            cwd=cwd, stdin=theirs.fileno(), stdout=theirs.fileno(), stderr=subprocess.PIPE)
        theirs.close()

    def pump(self, seconds=0.01):
        deadline = time.monotonic() + seconds
        while True:
            now = time.monotonic()
            due = [d for d, _ in self.held[:1]]
            timeout = max(0.0, min([deadline - now] + [d - now for d in due]))
            ready, _, _ = select.select([self.sock], [], [], timeout)
            if ready:
                data = self.sock.recv(65536)
                if not data:
                    return False
                self.from_door += data
                self.held.append((time.monotonic() + RELAY_DELAY, data))
            now = time.monotonic()
            while self.held and self.held[0][0] <= now:
                self.show(self.held.pop(0)[1])
            if now >= deadline:
                return True

    def show(self, data):
        if self.translate:
            data = cp437_text(data).encode("utf-8")
        self.stream.feed(self.decoder.decode(data) if self.utf8 else cp437_text(data))
        if self.screen.answers:
            self.sock.sendall(self.screen.answers)  # the caller's side is not delayed
            self.screen.answers = b""

    def text(self):
        return "\n".join(self.screen.display)

    def wait_until(self, condition, what):
        deadline = time.monotonic() + WAIT
        while not condition():
            if time.monotonic() >= deadline or not self.pump(0.02):
                if condition():
                    return
                raise AssertionError(f"never saw {what}; screen:\n{self.text()}")

    def send(self, keys):
        self.sock.sendall(keys)

    def end(self):
        self.sock.close()
        self.process.wait(timeout=WAIT)
        self.process.stderr.close()


class RelayedCallerTest(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.dir = self.directory.name
        write_door_dir(self.dir)

    def tearDown(self):
        self.directory.cleanup()

    def call(self, **kwargs):
        caller = RelayedCaller(self.dir, **kwargs)
        self.addCleanup(lambda: caller.process.poll() is None and caller.process.kill())
        return caller

    def test_a_key_sent_before_the_relay_delivered_the_opening_screen_answers_nothing(self):
        caller = self.call()
        # The door has written and flushed the opening screen: the relay holds it.
        caller.wait_until(lambda: b"hungry callers" in caller.from_door, "the opening screen leave")
        self.assertNotIn("hungry callers", caller.text())
        caller.send(b" ")
        caller.wait_until(lambda: "PAUSE" in caller.text(), "the pause")
        # A while later the caller still sees the opening screen.
        caller.pump(0.5)
        self.assertIn("PAUSE", caller.text())
        self.assertNotIn("Play Nibblet", caller.text())
        caller.send(b" ")
        caller.wait_until(lambda: "Play Nibblet" in caller.text(), "the main menu")
        caller.end()
        [entry] = read_call_log(self.dir)
        self.assertEqual(entry["end"], "hung-up")

    def test_the_callers_charset_is_asked_of_the_terminal(self):
        cases = [("utf8 terminal", "utf8", False, "utf8(asked)"),
                 ("cp437 terminal", "cp437", False, "cp437(asked)"),
                 ("utf8 caller behind a translating BBS", "utf8", True, "cp437(asked)")]
        for name, screen_charset, translate, logged in cases:
            with self.subTest(name):
                caller = self.call(screen_charset=screen_charset, translate=translate)
                caller.wait_until(lambda: "PAUSE" in caller.text(), "the pause")
                # The opening screen's glyphs as they should look, and no trace
                # of the question's character.
                self.assertIn("[■] PAUSE [■]", caller.text())
                self.assertIn("▄▄▄▄", caller.text())
                self.assertNotIn("⠠", caller.text())
                self.assertNotIn("Γáá", caller.text())
                caller.end()
                entry = read_call_log(self.dir)[-1]
                self.assertEqual((entry["charset"], entry["end"]), (logged, "hung-up"))


if __name__ == "__main__":
    unittest.main()
