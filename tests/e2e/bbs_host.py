"""A stand-in for a Linux BBS package, for end-to-end tests of the door
through nibblet-door: a shared door directory, a drop-file directory per
node with the drop files a package writes, callers on a pseudo-terminal
left in cooked mode with echo on or on a loopback telnet socket, and the
call log read back."""

import glob
import os
import re
import shutil
import socket
import subprocess
import time

import pyte

from terminal import BUILD, SOURCE, Terminal

WRAPPER = os.path.join(os.path.abspath(BUILD), "nibblet-door")

LOG_LINE = re.compile(r'^(?P<date>\d{4}-\d\d-\d\d) (?P<time>\d\d:\d\d:\d\d) line=(?P<line>\S+) '
                      r'caller="(?P<caller>(?:[^"\\]|\\.)*)" end=(?P<end>\S+) '
                      r"exit=(?P<exit>\d+) games=(?P<games>\d+) best=(?P<best>\d+)"
                      r'(?: error="(?P<error>(?:[^"\\]|\\.)*)")?$')


def make_door_dir(root):
    """The door directory every node shares, with the stock mazes."""
    door = os.path.join(root, "doors", "nibblet")
    os.makedirs(door, exist_ok=True)
    for maze in glob.glob(os.path.join(SOURCE, "mazes", "MAZE.*")):
        shutil.copy(maze, door)
    return door


def make_node_dir(root, node, layout="node{}"):
    """A node's drop-file directory as packages name them: node3/, temp/3/, ..."""
    path = os.path.join(root, layout.format(node))
    os.makedirs(path, exist_ok=True)
    return path


def write_lines(path, lines):
    """A drop file: DOS line ends, as BBS packages write them."""
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("cp437"))


def write_door32_sys(node_dir, comm_type, handle, name, node, minutes=60, security=10,
                     emulation=1, file_name="DOOR32.SYS"):
    """DOOR32.SYS: comm type (0 local, 1 serial, 2 telnet), handle, baud rate,
    BBS name, user record, real name, alias, security level, minutes left,
    emulation (1 ANSI) and node number."""
    write_lines(os.path.join(node_dir, file_name),
                [str(comm_type), str(handle), "38400", "Test BBS 1.0", "1", name, name,
                 str(security), str(minutes), str(emulation), str(node)])


def write_door_sys(node_dir, name, node, minutes=60, security=10, ansi=True,
                   file_name="DOOR.SYS"):
    """DOOR.SYS in its 52-line form, as a package on a pseudo-terminal writes
    it (port COM0: for a local line, the speed a telnet package reports)."""
    lines = [""] * 52
    lines[0] = "COM0:"
    lines[1] = "38400"
    lines[2] = "8"
    lines[3] = str(node)
    lines[4] = "38400"
    lines[5:9] = ["N", "N", "N", "N"]
    lines[9] = name
    lines[10] = "Anytown"
    lines[11] = lines[12] = "000-000-0000"
    lines[14] = str(security)
    lines[15] = "1"
    lines[16] = "01/01/26"
    lines[17] = str(minutes * 60)
    lines[18] = str(minutes)
    lines[19] = "GR" if ansi else "NG"
    lines[20] = "25"
    lines[21] = "N"
    lines[24] = "12/31/99"
    lines[25] = "1"
    lines[26] = "Z"
    lines[27:31] = ["0", "0", "0", "9999"]
    lines[31] = "01/01/80"
    lines[34] = "Sysop"
    lines[35] = name
    lines[36] = "none"
    lines[37:40] = ["Y", "N", "Y"]
    lines[40] = "7"
    lines[41] = "0"
    lines[42] = "01/01/26"
    lines[43] = lines[44] = "12:00"
    lines[45] = "32768"
    lines[46:52] = ["0", "0", "0", "", "0", "0"]
    write_lines(os.path.join(node_dir, file_name), lines)


def node_on_pty(door_dir, node_dir, options=(), env=None):
    """A node whose caller is on a pseudo-terminal the host leaves in cooked
    mode with echo on (pexpect's default), through the wrapper."""
    return Terminal(WRAPPER, list(options) + [door_dir, node_dir], door_dir, env=env)


class TelnetCaller:
    """The caller's end of a loopback telnet connection whose other end the
    door inherits; a pyte screen of what arrives. Telnet commands from the
    door are read past (a raw telnet client that agrees to nothing)."""

    IAC = 255

    def __init__(self, columns=80, rows=25):
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.client = socket.create_connection(listener.getsockname())
        self.door_end, _ = listener.accept()
        self._handle = self.door_end.fileno()
        listener.close()
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.ByteStream(self.screen)
        self.raw = b""
        self._pending = b""
        self.closed = False  # the door's end is gone

    def handle(self):
        """The descriptor number the door inherits (name it in DOOR32.SYS)."""
        return self._handle

    def start(self, door_dir, node_dir, options=(), env=None):
        """Runs the wrapper with the door's end of the socket inherited, and
        closes the host's copy, as a package does once the door runs."""
        environment = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        environment.update(env or {})
        self.process = subprocess.Popen(
            [WRAPPER] + list(options) + [door_dir, node_dir], cwd=door_dir, env=environment,
            pass_fds=(self.handle(),), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE)
        self.door_end.close()
        return self.process

    def _strip_telnet(self, data):
        data = self._pending + data
        self._pending = b""
        out = bytearray()
        i = 0
        while i < len(data):
            byte = data[i]
            if byte != self.IAC:
                out.append(byte)
                i += 1
                continue
            if i + 1 >= len(data):
                self._pending = data[i:]
                break
            command = data[i + 1]
            if command == self.IAC:
                out.append(self.IAC)
                i += 2
            elif 251 <= command <= 254:  # WILL, WONT, DO, DONT and an option
                if i + 2 >= len(data):
                    self._pending = data[i:]
                    break
                i += 3
            elif command == 250:  # sub-negotiation up to IAC SE
                end = data.find(bytes([self.IAC, 240]), i + 2)
                if end < 0:
                    self._pending = data[i:]
                    break
                i = end + 2
            else:
                i += 2
        return bytes(out)

    def pump(self, seconds=0.05):
        self.client.settimeout(seconds)
        try:
            data = self.client.recv(65536)
        except socket.timeout:
            return
        if not data:
            self.closed = True
            return
        self.raw += data
        self.stream.feed(self._strip_telnet(data))

    def text(self):
        return "\n".join(self.screen.display)

    def wait_for(self, needle, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump(0.05)
            if needle in self.text():
                return
            if self.closed:
                break
        raise AssertionError(f"{needle!r} did not appear; screen:\n{self.text()}")

    def send(self, keys):
        self.client.sendall(keys.encode("cp437") if isinstance(keys, str) else keys)

    def hang_up(self):
        self.client.close()

    def wait_exit(self, timeout=10.0):
        return self.process.wait(timeout=timeout)


def read_call_log(door_dir):
    """The call log's lines as dictionaries of their fields; a line that is
    not well formed fails the test that reads it."""
    path = os.path.join(door_dir, "data", "NIBBLET.LOG")
    if not os.path.exists(path):
        return []
    entries = []
    with open(path, encoding="utf-8") as log:
        for line in log.read().splitlines():
            match = LOG_LINE.match(line)
            if match is None:
                raise AssertionError(f"malformed call log line: {line!r}")
            entries.append(match.groupdict())
    return entries
