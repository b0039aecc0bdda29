"""A stand-in for a Linux BBS package, for end-to-end tests of the door
through nibblet-door: a shared door directory, a drop-file directory per
node with the drop files a package writes, callers on a pseudo-terminal
left in cooked mode with echo on or on a loopback telnet socket, and the
call log read back."""

import codecs
import glob
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import time
import unittest

import pexpect
import pyte

from caller import cp437_text
from terminal import BUILD, SOURCE, Terminal

WRAPPER = os.path.join(os.path.abspath(BUILD), "nibblet-door")

LOG_LINE = re.compile(r'^(?P<date>\d{4}-\d\d-\d\d) (?P<time>\d\d:\d\d:\d\d) line=(?P<line>\S+) '
                      r'caller="(?P<caller>(?:[^"\\]|\\.)*)" charset=(?P<charset>\S+) end=(?P<end>\S+) '
                      r"exit=(?P<exit>\d+) games=(?P<games>\d+) best=(?P<best>\d+)"
                      r'(?: error="(?P<error>(?:[^"\\]|\\.)*)")?$')


def make_door_dir(root):
    """The door directory every node shares, with the stock mazes."""
    door = os.path.join(root, "doors", "nibblet")
    os.makedirs(door, exist_ok=True)
    for maze in glob.glob(os.path.join(SOURCE, "mazes", "MAZE.*")):
        shutil.copy(maze, door)
    return door


class BbsTestCase(unittest.TestCase):
    """A test on a BBS of its own: a door directory under a new root, and
    the callers it starts (in self.callers), killed at the end."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.directory.name)
        self.door = make_door_dir(self.root)
        self.callers = []

    def tearDown(self):
        for caller in self.callers:
            caller.kill()
        self.directory.cleanup()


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


def write_chain_txt(node_dir, name, node, minutes=60, security=10, ansi=True,
                    file_name="CHAIN.TXT"):
    """CHAIN.TXT as a package running its doors on standard I/O writes it:
    speed 0 and port 0, so it looks like a local call."""
    lines = ["1", name.split()[0], name, "", "30", "M", "0", "01/01/26", "80", "25",
             str(security), "0", "0", "1" if ansi else "0", "1", str(minutes * 60),
             "/bbs/gfiles/", "/bbs/data/", "NODE{}.LOG".format(node), "0", "0", "Test BBS",
             "Sysop", "0", "0", "0", "0", "0", "0", "0", "0", "8N1", "0", "0"]
    write_lines(os.path.join(node_dir, file_name), lines)


def host_environment(extra=None):
    """The environment a BBS package gives a door: its own, with no terminal
    type, no locale and no variables of the BBS."""
    environment = {key: value for key, value in os.environ.items()
                   if key not in ("TERM", "LANG", "LANGUAGE") and not key.startswith("LC_")}
    environment.update(extra or {})
    return environment


class CallerScreen:
    """What a caller's ANSI terminal shows: a pyte screen fed the bytes that
    reach the caller, read as CP437 (a BBS terminal) or as UTF-8."""

    def __init__(self, charset="cp437", columns=80, rows=25):
        self.charset = charset
        self.screen = pyte.Screen(columns, rows)
        self.stream = pyte.Stream(self.screen)
        self.decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self.raw = b""  # every byte that arrived
        self.closed = False  # the door's end is gone

    def show(self, data):
        self.stream.feed(self.decoder.decode(data) if self.charset == "utf8" else cp437_text(data))

    def encode(self, keys):
        if isinstance(keys, bytes):
            return keys
        return keys.encode("utf-8" if self.charset == "utf8" else "cp437")

    def text(self):
        return "\n".join(self.screen.display)

    def row(self, number):
        """Row `number` (1-based) as text."""
        return self.screen.display[number - 1]

    def wait_until(self, condition, what, timeout=30.0):
        """Reads what arrives until `condition`() holds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump(0.05)
            if condition():
                return
            if self.closed:
                break
        raise AssertionError(f"{what} did not happen; screen:\n{self.text()}")

    def wait_for(self, needle, timeout=30.0):
        self.wait_until(lambda: needle in self.text(), repr(needle) + " appearing", timeout)


class PtyCaller(CallerScreen):
    """A node whose caller is on a pseudo-terminal the host leaves in cooked
    mode with echo on, the door started through the wrapper with the
    package's environment: no terminal type, no locale.

    `pty_rows` is the height of the package's terminal when it differs from
    the caller's (Envy and Magicka run doors on 80 x 24); `shown_before` is
    what the package showed the caller before it started the door (its menu,
    its prompt), already on the caller's screen. `menu_choice`: the package
    first reads the caller's menu line on the same terminal (as a shell
    `read` does), and the caller has typed that line and `typed_ahead`
    before the door starts, so what is typed ahead waits in the terminal for
    the door, however fast or slow the door starts."""

    def __init__(self, args, cwd, charset="cp437", env=None, pty_rows=None, shown_before=b"",
                 menu_choice=None, typed_ahead=b""):
        super().__init__(charset)
        if shown_before:
            self.show(shown_before)
        self.hung_up = False
        command, arguments = WRAPPER, list(args)
        if menu_choice is not None:
            command = "/bin/sh"
            arguments = ["-c", 'read -r choice && exec "$0" "$@"', WRAPPER] + arguments
        self.child = pexpect.spawn(command, arguments, cwd=cwd, env=host_environment(env),
                                   dimensions=(pty_rows or self.screen.lines, self.screen.columns),
                                   echo=True)
        if menu_choice is not None:
            self.child.send(self.encode(menu_choice) + b"\r" + self.encode(typed_ahead))

    def hang_up(self, signal_first=False):
        """The caller drops: the package closes the pseudo-terminal, and the
        kernel sends the door SIGHUP. `signal_first`: the package sends
        SIGHUP itself before it closes the terminal (node-pty, WWIV's relay)."""
        if signal_first:
            os.kill(self.child.pid, signal.SIGHUP)
        self.child.ptyproc.fileobj.close()
        # pexpect must not close it again, nor signal the door on its own.
        self.child.ptyproc.closed = True
        self.child.closed = True
        self.hung_up = True
        self.closed = True

    def _reap(self, timeout):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.child.pid, os.WNOHANG)
            if pid:
                return os.waitstatus_to_exitcode(status)
            time.sleep(0.02)
        return None

    def pump(self, seconds=0.05):
        if self.hung_up:
            return
        try:
            data = self.child.read_nonblocking(65536, timeout=seconds)
        except pexpect.TIMEOUT:
            return
        except pexpect.EOF:
            self.closed = True
            return
        self.raw += data
        self.show(data)

    def send(self, keys):
        self.child.send(self.encode(keys))

    def wait_exit(self, timeout=30.0):
        """The door's exit code once it has ended."""
        if self.hung_up:
            code = self._reap(timeout)
            if code is None:
                raise AssertionError("the door did not end after the hang-up")
            self.reaped = True
            return code
        deadline = time.monotonic() + timeout
        while self.child.isalive() and time.monotonic() < deadline:
            self.pump(0.05)
        if self.child.isalive():
            raise AssertionError(f"the door did not end; screen:\n{self.text()}")
        self.child.close()
        return self.child.exitstatus

    def kill(self):
        if self.hung_up:
            if not getattr(self, "reaped", False) and self._reap(0) is None:
                os.kill(self.child.pid, signal.SIGKILL)
                os.waitpid(self.child.pid, 0)
            self.reaped = True
            return
        if self.child.isalive():
            self.child.terminate(force=True)
        self.child.close()


def node_on_pty(door_dir, node_dir, options=(), env=None):
    """A node whose caller is on a pseudo-terminal the host leaves in cooked
    mode with echo on (pexpect's default), through the wrapper."""
    return Terminal(WRAPPER, list(options) + [door_dir, node_dir], door_dir, env=env)


class TelnetCaller(CallerScreen):
    """The caller's end of a loopback telnet connection whose other end the
    door inherits; a pyte screen of what arrives. Telnet commands from the
    door are read past (a raw telnet client that agrees to nothing)."""

    IAC = 255

    def __init__(self, columns=80, rows=25, charset="cp437"):
        super().__init__(charset, columns, rows)
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        self.client = socket.create_connection(listener.getsockname())
        self.door_end, _ = listener.accept()
        self._handle = self.door_end.fileno()
        listener.close()
        self._pending = b""

    def handle(self):
        """The descriptor number the door inherits (name it in DOOR32.SYS)."""
        return self._handle

    def start(self, door_dir, node_dir, options=(), env=None, cwd=None):
        """Runs the wrapper with the door's end of the socket inherited, and
        closes the host's copy, as a package does once the door runs."""
        self.process = subprocess.Popen(
            [WRAPPER] + list(options) + [door_dir, node_dir], cwd=cwd or door_dir,
            env=host_environment(env),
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
        self.show(self._strip_telnet(data))

    def send(self, keys):
        self.client.sendall(self.encode(keys))

    def hang_up(self):
        self.client.close()

    def wait_exit(self, timeout=30.0):
        return self.process.wait(timeout=timeout)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.process.stderr.close()
        self.client.close()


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
