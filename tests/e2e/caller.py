"""The caller's side of a remote call: the real door started on one of its
lines (standard I/O on a socket pair, pipes or a pseudo-terminal, a telnet
socket handed over by DOOR32.SYS, a pseudo-terminal as the serial device),
and a pyte terminal playing the caller's ANSI terminal in CP437 or UTF-8."""

import codecs
import fcntl
import os
import pty
import select
import socket
import subprocess
import termios
import time

import pyte

from terminal import BUILD

# CP437's glyphs of the bytes below 32; the bytes the door uses as controls
# stay controls.
LOW_GLYPHS = "\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
CONTROLS = {0, 7, 8, 9, 10, 12, 13, 27, 127}

DOOR_SYS = ["COM0:", "0", "8", "1", "0", "Y", "Y", "Y", "Y", "JANE CALLER", "TOWN", "555-1212",
            "555-1212", "SECRET", "10", "5", "01/01/96", "3600", "60", "GR", "23", "Y"]


def cp437_text(data):
    out = []
    for b in data:
        if b < 32 and b not in CONTROLS:
            out.append(LOW_GLYPHS[b])
        elif b < 128:
            out.append(chr(b))
        else:
            out.append(bytes([b]).decode("cp437"))
    return "".join(out)


class AnsweringScreen(pyte.Screen):
    """A terminal that answers the cursor-position request, as a caller's does."""

    def __init__(self, columns, rows):
        super().__init__(columns, rows)
        self.answers = b""

    def write_process_input(self, data):
        self.answers += data.encode("ascii")


def write_door_dir(path, bbs_type="GAP", drop_name="DOOR.SYS", drop_lines=None):
    with open(os.path.join(path, "door.cfg"), "w") as config:
        config.write(bbs_type + "\r\n.\\\r\n\r\n\r\n0\r\n")
    with open(os.path.join(path, drop_name), "w") as drop:
        drop.write("\r\n".join(drop_lines or DOOR_SYS) + "\r\n")


class Caller:
    """The door on a line, and the caller's terminal at the other end."""

    def __init__(self, args, cwd, kind, charset="cp437", extra_fds=()):
        self.kind = kind
        self.charset = charset
        self.telnet = kind == "telnet"
        self.screen = AnsweringScreen(80, 25)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.received = b""
        self.iac = b""
        self.read_fd = self.write_fd = None
        self.keep = []  # descriptors the test keeps open (a terminal's other side)
        build = os.environ.get("NIBBLET_BUILD", BUILD)
        program = [os.path.join(build, "nibblet")] + args
        door_side = []
        if kind == "socketpair":
            mine, theirs = socket.socketpair()
            self.sock = mine
            self.read_fd = self.write_fd = mine.fileno()
            stdin = stdout = theirs.fileno()
            door_side = [theirs]
        elif kind == "pipes":
            to_door_r, to_door_w = os.pipe()
            from_door_r, from_door_w = os.pipe()
            self.read_fd, self.write_fd = from_door_r, to_door_w
            stdin, stdout = to_door_r, from_door_w
            door_side = [to_door_r, from_door_w]
        elif kind == "pty":
            master, slave = pty.openpty()  # cooked, with echo: as many BBSes leave it
            self.read_fd = self.write_fd = master
            stdin = stdout = slave
            self.keep.append(slave)
            # As the BBS left the terminal, taken before the door can change it.
            self.found_modes = termios.tcgetattr(slave)
            self.found_flags = fcntl.fcntl(slave, fcntl.F_GETFL)
        elif kind == "serial":
            master, slave = pty.openpty()
            self.read_fd = self.write_fd = master
            self.device = os.ttyname(slave)
            program = [os.path.join(build, "nibblet"), "--line", self.device] + args
            stdin, stdout = subprocess.DEVNULL, subprocess.DEVNULL
            self.keep.append(slave)  # until the door has opened it, the master reads EIO
        elif kind == "telnet":
            self.sock, stdin, stdout = extra_fds[0], subprocess.DEVNULL, subprocess.DEVNULL
            self.read_fd = self.write_fd = self.sock.fileno()
        else:
            raise ValueError(kind)
        pass_fds = [s.fileno() for s in extra_fds[1:]]
        self.process = subprocess.Popen(program, cwd=cwd, stdin=stdin, stdout=stdout,
                                        stderr=subprocess.PIPE, pass_fds=pass_fds)
        for item in door_side:
            item.close() if hasattr(item, "close") else os.close(item)
        for item in extra_fds[1:]:
            item.close()
        os.set_blocking(self.read_fd, False)

    # --- the caller's terminal ---------------------------------------------

    def _strip_telnet(self, data):
        out = bytearray()
        data = self.iac + data
        self.iac = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b != 0xFF:
                out.append(b)
                i += 1
                continue
            if i + 1 >= len(data):
                self.iac = data[i:]
                break
            command = data[i + 1]
            if command == 0xFF:
                out.append(0xFF)
                i += 2
            elif command in (0xFB, 0xFC, 0xFD, 0xFE):
                if i + 2 >= len(data):
                    self.iac = data[i:]
                    break
                i += 3
            else:
                i += 2
        return bytes(out)

    def pump(self, seconds=0.05):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            ready, _, _ = select.select([self.read_fd], [], [], max(0.0, left))
            if ready:
                try:
                    data = os.read(self.read_fd, 65536)
                except OSError:
                    data = b""
                if not data:
                    return False
                if self.telnet:
                    data = self._strip_telnet(data)
                self.received += data
                text = self.decoder.decode(data) if self.charset == "utf8" else cp437_text(data)
                self.stream.feed(text)
                if self.screen.answers:
                    self.send(self.screen.answers)
                    self.screen.answers = b""
            if time.monotonic() >= deadline:
                return True

    def text(self):
        return "\n".join(self.screen.display)

    def row(self, number):
        return self.screen.display[number - 1]

    def wait_for(self, needle, timeout=20.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if needle in self.text():
                return
            if not self.pump(0.05) and needle not in self.text():
                break
        raise AssertionError(f"{needle!r} did not appear on the {self.kind} line; screen:\n"
                             f"{self.text()}\nstderr: {self.stderr_text()}")

    def send(self, data):
        if isinstance(data, str):
            data = data.encode("utf-8" if self.charset == "utf8" else "cp437")
        os.write(self.write_fd, data)

    def stderr_text(self):
        if self.process.poll() is None:
            return "(running)"
        return self.process.stderr.read().decode("utf-8", "replace")

    # --- the end of the call -------------------------------------------------

    def hang_up(self):
        """Drops the line and gives the seconds until the door ended, and its exit code."""
        started = time.monotonic()
        if self.kind == "pipes":
            os.close(self.write_fd)
            os.close(self.read_fd)
        elif self.kind in ("socketpair", "telnet"):
            self.sock.close()
        else:
            os.close(self.read_fd)
        code = self.process.wait(timeout=30)
        return time.monotonic() - started, code

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        for fd in self.keep:
            os.close(fd)


def telnet_pair():
    """A loopback TCP connection: the caller's end and the end the BBS hands the door."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    caller = socket.create_connection(listener.getsockname())
    door, _ = listener.accept()
    listener.close()
    door.set_inheritable(True)
    return caller, door
