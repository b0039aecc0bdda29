#!/usr/bin/python3
"""CPU used by the real door while it waits 10 s for a key: in a local
session in a terminal, and with a remote caller on standard I/O (a socket
pair) waiting at the main menu.

Usage: bench/door_idle_cpu.py [build-directory]"""

import os
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../tests/e2e"))
from terminal import Terminal  # noqa: E402
from caller import Caller, write_door_dir  # noqa: E402

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../build"))
ticks = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks


with tempfile.TemporaryDirectory() as directory:
    with open(os.path.join(directory, "door.cfg"), "w") as config:
        config.write("GAP\r\n.\\\r\n\r\n\r\n0\r\n")
    term = Terminal(os.path.join(build, "nibblet"), ["door.cfg", "/L"], directory)
    term.wait_for("Please enter your name:")
    term.send("Idle Caller\r")
    term.wait_for("Idle Caller", row=24)
    time.sleep(1.0)
    before = cpu_seconds(term.child.pid)
    started = time.monotonic()
    time.sleep(10.0)
    used = cpu_seconds(term.child.pid) - before
    elapsed = time.monotonic() - started
    term.send("\x1b[20~")  # F9
    term.wait_exit()
    print(f"door waiting for a key: {used:.3f} s CPU in {elapsed:.1f} s "
          f"= {100.0 * used / elapsed:.2f} % of one core")


with tempfile.TemporaryDirectory() as directory:
    os.environ["NIBBLET_BUILD"] = build
    write_door_dir(directory)
    caller = Caller(["--line", "stdio", "door.cfg"], directory, "socketpair")
    caller.wait_for("PAUSE")
    caller.send(" ")
    caller.wait_for("Play Nibblet")
    caller.pump(1.0)
    before = cpu_seconds(caller.process.pid)
    started = time.monotonic()
    caller.pump(10.0)
    used = cpu_seconds(caller.process.pid) - before
    elapsed = time.monotonic() - started
    caller.hang_up()
    caller.close()
    print(f"door with a caller on standard I/O at the main menu: {used:.3f} s CPU in "
          f"{elapsed:.1f} s = {100.0 * used / elapsed:.2f} % of one core")
