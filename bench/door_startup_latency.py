#!/usr/bin/python3
"""How long a local logon takes from the Enter after the caller's name to
the opening screen's pause prompt on the console, on a new door directory
each run (the first call creates the data files), on one that already
holds them, and on one whose player file holds a month of callers with this
one the last. The same harness on a shell script that asks for a name and
then prints the bytes the door showed gives the floor: what the
pseudo-terminal and the harness themselves take.

Usage: bench/door_startup_latency.py [build-directory] [runs]"""

import fcntl
import os
import select
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../build"))
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 40

# The screen is read before the prompt; after the Enter only builtins run.
FLOOR_SCRIPT = ("screen=$(cat screen); printf 'Please enter your name: '; read name; "
                "printf '%s' \"$screen\"; read key\n")


def read_until(master, marker, seen=b"", limit=10.0):
    deadline = time.monotonic() + limit
    looked = 0
    while marker not in seen[looked:]:
        looked = max(0, len(seen) - len(marker) + 1)
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError(f"{marker!r} never came: {seen[-300:]!r}")
        ready, _, _ = select.select([master], [], [], left)
        if ready:
            seen += os.read(master, 65536)
    return seen


def drain_until_quiet(master, quiet=0.1):
    while select.select([master], [], [], quiet)[0]:
        os.read(master, 65536)


def one_start(argv, directory, capture=None):
    """Seconds from the Enter after the name to the pause prompt."""
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    env = dict(os.environ, TERM="xterm", LANG="C.UTF-8")
    child = subprocess.Popen(argv, cwd=directory, stdin=slave, stdout=slave, stderr=slave,
                             env=env, start_new_session=True)
    os.close(slave)
    try:
        read_until(master, b"enter your name")
        # The name as a sysop types it: its echo is on the screen before the
        # Enter, which starts the clock.
        os.write(master, b"Bench Caller")
        drain_until_quiet(master)
        started = time.perf_counter()
        os.write(master, b"\r")
        shown = read_until(master, b"PAUSE")
        elapsed = time.perf_counter() - started
        if capture is not None:
            capture.append(shown)
        return elapsed
    finally:
        child.kill()
        child.wait()
        os.close(master)


def new_door_directory(root, n):
    directory = os.path.join(root, f"door{n}")
    os.mkdir(directory)
    with open(os.path.join(directory, "door.cfg"), "w") as config:
        config.write("GAP\r\n.\\\r\n\r\n\r\n0\r\n")
    return directory


PLAYERS_IN_A_MONTH = 300
PLAYER_RECORD = 164


def put_caller_last(directory, players):
    """Puts players - 1 others before the caller's record in the player file."""
    path = os.path.join(directory, "data", "NIBBLET.DAT")
    with open(path, "rb") as existing:
        caller = bytearray(existing.read(PLAYER_RECORD))
    others = bytearray()
    for n in range(players - 1):
        record = bytearray(PLAYER_RECORD)
        record[0:2] = struct.pack("<h", n)
        name = f"Player {n + 1}".encode()
        record[2] = len(name)
        record[3:3 + len(name)] = name
        record[55] = 5
        record[56:61] = b"Never"
        others += record
    caller[0:2] = struct.pack("<h", players - 1)
    with open(path, "wb") as rewritten:
        rewritten.write(others + caller)


def report(what, seconds, floor=None):
    median = statistics.median(seconds) * 1000
    line = f"{what}: median {median:.2f} ms, best {min(seconds) * 1000:.2f} ms over {len(seconds)} runs"
    if floor:
        line += f" ({median / floor:.1f} x the floor)"
    print(line)
    return median


with tempfile.TemporaryDirectory() as root:
    door = os.path.join(build, "nibblet")
    # What the door shows from the Enter to its pause prompt, for the floor
    # to print the same.
    shown = []
    one_start([door, "door.cfg", "/L"], new_door_directory(root, "shown"), shown)
    with open(os.path.join(root, "screen"), "wb") as screen:
        screen.write(shown[0])
    floor = report("floor: a shell script that reads the name and prints the same screen",
                   [one_start(["/bin/bash", "-c", FLOOR_SCRIPT], root) for _ in range(runs)])
    report("door, a new door directory each run",
           [one_start([door, "door.cfg", "/L"], new_door_directory(root, n)) for n in range(runs)], floor)
    kept = new_door_directory(root, "kept")
    one_start([door, "door.cfg", "/L"], kept)
    report("door, a door directory that holds its data files",
           [one_start([door, "door.cfg", "/L"], kept) for _ in range(runs)], floor)
    month = new_door_directory(root, "month")
    one_start([door, "door.cfg", "/L"], month)
    put_caller_last(month, PLAYERS_IN_A_MONTH)
    report(f"door, a month of {PLAYERS_IN_A_MONTH} players, the caller the last of them",
           [one_start([door, "door.cfg", "/L"], month) for _ in range(runs)], floor)
    shutil.rmtree(root, ignore_errors=True)
