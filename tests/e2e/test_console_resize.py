"""The sysop's terminal changes its size while the door waits at a menu: the
door repaints at once, without a key. While the terminal is smaller than
80 x 25 it shows the whole warning; as soon as it is large enough again, the
whole screen with its status lines."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from terminal import BUILD, F9, Terminal  # noqa: E402

WARNING = "This program needs a terminal of at least 80 x 25; this one is {} x {}."


class ConsoleResize(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        with open(os.path.join(self.directory.name, "door.cfg"), "w") as config:
            config.write("GAP\r\nC:\\BBS\r\n\r\n\r\n0\r\n")
        self.term = Terminal(os.path.join(BUILD, "nibblet"), ["door.cfg", "/L"],
                             self.directory.name)

    def tearDown(self):
        if self.term.child.isalive():
            self.term.child.kill(9)
        self.directory.cleanup()

    def resize(self, columns, rows):
        """The terminal's new size: the program gets SIGWINCH, the emulator
        takes the new size as a terminal would."""
        self.term.screen.resize(rows, columns)
        self.term.child.setwinsize(rows, columns)

    def shown_words(self):
        """Every row's words in order, as one line: the warning may wrap."""
        return " ".join(" ".join(row.split()) for row in self.term.screen.display).strip()

    def wait_for_words(self, text):
        def found():
            return text in self.shown_words()
        self.term.wait_until(found, f"{text!r} on the screen")

    def wait_for_menu_screen(self):
        """The main menu, whole, with the status lines beneath it."""
        def whole():
            return ("Play Nibblet" in self.term.text()
                    and "Ann Tester" in self.term.row(24)
                    and "(LOCAL)" in self.term.row(25)
                    and "[HOME] For Help" in self.term.row(25)
                    and "at least 80 x 25" not in self.shown_words())
        self.term.wait_until(whole, "the main menu with its status lines")

    def test_each_size_change_repaints_at_once(self):
        term = self.term
        term.wait_for("Please enter your name:")
        # The local logon's question waits as well.
        self.resize(72, 25)
        self.wait_for_words(WARNING.format(72, 25))
        self.resize(80, 25)
        term.wait_until(lambda: "Please enter your name:" in term.row(2)
                        and "at least 80 x 25" not in self.shown_words(),
                        "the question again")
        term.send("Ann Tester\r")
        term.wait_for("PAUSE")
        term.send(" ")
        self.wait_for_menu_screen()
        menu = term.text()

        # At the main menu; no key is pressed from here on until F9.
        self.resize(60, 20)
        self.wait_for_words(WARNING.format(60, 20))
        self.resize(70, 24)
        self.wait_for_words(WARNING.format(70, 24))
        self.resize(80, 25)
        self.wait_for_menu_screen()
        self.assertEqual(term.text(), menu)

        # A terminal larger than the door's screen shows it in its corner.
        self.resize(100, 30)
        self.wait_for_menu_screen()
        self.assertEqual([row[:80] for row in term.screen.display[:25]], menu.split("\n"))

        term.send(F9)
        self.assertEqual(term.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
