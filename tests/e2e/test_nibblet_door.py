"""The BBS wrapper nibblet-door: it checks its arguments, writes the node's
configuration file into the node's drop-file directory, and replaces itself
with the door program in the door directory with the right --line. A stub
door program records what it was given."""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import (WRAPPER, TelnetCaller, make_door_dir, write_door32_sys,  # noqa: E402
                      write_door_sys)

DOOR = os.path.join(os.path.dirname(WRAPPER), "nibblet")
NOBODY = 65534

STUB = """#!/usr/bin/python3
import json, os, sys
record = {
    "argv": sys.argv[1:],
    "cwd": os.getcwd(),
    "pid": os.getpid(),
    "fds": sorted(int(fd) for fd in os.listdir("/proc/self/fd")),
    "config": open(sys.argv[-1], "rb").read().decode("latin-1"),
}
with open(os.environ["STUB_RECORD"], "w") as out:
    json.dump(record, out)
# Greets the caller on an inherited socket, with a telnet command first.
if "--line" in sys.argv and sys.argv[sys.argv.index("--line") + 1].startswith("socket:"):
    fd = int(sys.argv[sys.argv.index("--line") + 1].split(":")[1])
    os.write(fd, b"\\xff\\xfb\\x01Hello from the door")
"""


# DOOR32.SYS's first lines: the comm type and the handle.
TELNET_DOOR32 = "2\r\n7\r\n38400\r\n"
LOCAL_DOOR32 = "0\r\n0\r\n0\r\n"


class Wrapper(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.directory.name)
        self.door = os.path.join(self.root, "doors", "nibblet")
        os.makedirs(self.door)
        self.record = os.path.join(self.root, "record.json")
        self.stub = os.path.join(self.root, "stub-nibblet")
        with open(self.stub, "w") as stub:
            stub.write(STUB)
        os.chmod(self.stub, 0o755)

    def tearDown(self):
        self.directory.cleanup()

    def node(self, name, drop_files=("DOOR.SYS",)):
        """A node directory with the BBS's drop files: a name alone is an
        empty file, a (name, text) pair a file holding that text."""
        path = os.path.join(self.root, name)
        os.makedirs(path)
        for drop_file in drop_files:
            drop_file, text = (drop_file, "") if isinstance(drop_file, str) else drop_file
            with open(os.path.join(path, drop_file), "w", newline="") as out:
                out.write(text)
        return path

    def run_wrapper(self, args, cwd=None, pass_fds=(), env=None, wrapper=WRAPPER):
        environment = dict(os.environ, NIBBLET=self.stub, STUB_RECORD=self.record)
        environment.update(env or {})
        process = subprocess.Popen([wrapper] + args, cwd=cwd or self.root, env=environment,
                                   pass_fds=pass_fds, stdout=subprocess.PIPE,
                                   stderr=subprocess.PIPE, text=True)
        out, err = process.communicate(timeout=30)
        return process, out, err

    def recorded(self):
        with open(self.record) as record:
            return json.load(record)

    def test_runs_the_door_for_each_kind_of_line(self):
        # (wrapper options, drop files the BBS wrote, expected door options, BBS type word, rate)
        cases = [
            ([], ("DOOR.SYS",), ["--line", "stdio"], "GAP", "0"),
            (["--type", "gap"], ("door.sys",), ["--line", "stdio"], "GAP", "0"),
            # DOOR32.SYS names the telnet socket: the door opens it itself.
            (["--type", "DOOR32"], (("door32.sys", TELNET_DOOR32), "DOOR.SYS"), [], "DOOR32", "0"),
            (["--type", "DOOR32"], (("DOOR32.SYS", "\r\n 02 \r\n7\r\n"),), [], "DOOR32", "0"),
            # A local call by DOOR32.SYS: the caller is on standard I/O.
            (["--type", "DOOR32"], (("DOOR32.SYS", LOCAL_DOOR32),), ["--line", "stdio"],
             "DOOR32", "0"),
            (["--type", "DOOR32"], (("DOOR32.SYS", "0\n0\n"),), ["--line", "stdio"], "DOOR32", "0"),
            (["--type", "DOOR32"], ("DOOR32.SYS",), ["--line", "stdio"], "DOOR32", "0"),
            (["--type", "door32", "--stdio"], (("DOOR32.SYS", TELNET_DOOR32),), ["--line", "stdio"],
             "DOOR32", "0"),
            (["--type", "DOOR32", "--drop-line"], (("DOOR32.SYS", LOCAL_DOOR32),), [], "DOOR32",
             "0"),
            (["--type", "WWIV", "--charset", "utf8", "--output", "literal", "--rate", "38400"],
             ("chain.txt",), ["--line", "stdio", "--charset", "utf8", "--output", "literal"],
             "WWIV", "38400"),
            (["--type", "RBBS", "--drop-line"], ("DORINFO1.DEF",), [], "RBBS", "0"),
            (["--type", "PCB", "--device", "/dev/null"], ("PCBOARD.SYS", "USERS"),
             ["--line", "/dev/null"], "PCB", "0"),
            # The door runs in the door directory: a trace's relative name is
            # made absolute where the wrapper was started.
            (["--trace", "traces/node.trace"], ("DOOR.SYS",),
             ["--line", "stdio", "--trace", os.path.join(self.root, "traces", "node.trace")],
             "GAP", "0"),
            (["--trace", "/var/tmp/node.trace"], ("DOOR.SYS",),
             ["--line", "stdio", "--trace", "/var/tmp/node.trace"], "GAP", "0"),
        ]
        for number, (options, drop_files, door_options, word, rate) in enumerate(cases):
            with self.subTest(options=options):
                drop = self.node(f"node{number}", drop_files)
                process, _, err = self.run_wrapper(options + [self.door, drop])
                self.assertEqual(process.returncode, 0, err)
                record = self.recorded()
                config = os.path.join(drop, "nibblet.cfg")
                self.assertEqual(record["argv"], door_options + [config])
                self.assertEqual(record["cwd"], self.door)
                self.assertEqual(record["config"], f"{word}\r\n{drop}\r\n\r\n\r\n{rate}\r\n")
                # The wrapper became the door: the BBS's process is the door's.
                self.assertEqual(record["pid"], process.pid)
                self.assertFalse(os.path.exists(config + ".new"))
                os.remove(self.record)

    def test_a_drop_file_named_instead_of_its_directory(self):
        # (wrapper options, the drop file named, expected door options, BBS type word)
        cases = [
            ([], ("door32.sys", TELNET_DOOR32), [], "DOOR32"),
            ([], ("Door32.Sys", LOCAL_DOOR32), ["--line", "stdio"], "DOOR32"),
            ([], "DOOR.SYS", ["--line", "stdio"], "GAP"),
            ([], "chain.txt", ["--line", "stdio"], "WWIV"),
            (["--type", "GAP"], "DOOR.SYS", ["--line", "stdio"], "GAP"),
        ]
        for number, (options, drop_file, door_options, word) in enumerate(cases):
            with self.subTest(drop_file=drop_file, options=options):
                drop = self.node(f"node{number}", (drop_file,))
                drop_file = drop_file if isinstance(drop_file, str) else drop_file[0]
                process, _, err = self.run_wrapper(
                    options + [self.door, os.path.join(drop, drop_file)])
                self.assertEqual(process.returncode, 0, err)
                record = self.recorded()
                self.assertEqual(record["argv"], door_options + [os.path.join(drop, "nibblet.cfg")])
                self.assertEqual(record["config"], f"{word}\r\n{drop}\r\n\r\n\r\n0\r\n")
                os.remove(self.record)
        drop = self.node("other", ("xtrn.dat",))
        process, _, err = self.run_wrapper([self.door, os.path.join(drop, "xtrn.dat")])
        self.assertEqual(process.returncode, 2)
        self.assertIn("cannot tell the BBS type from 'xtrn.dat': give --type", err)
        self.assertFalse(os.path.exists(self.record))

    def test_telnet_socket_is_handed_on(self):
        drop = self.node("node1", ("DOOR32.SYS",))
        ours, callers = socket.socketpair()
        with ours, callers:
            fd = ours.fileno()
            process, _, err = self.run_wrapper(
                ["--type", "DOOR32", "--socket", str(fd), self.door, drop], pass_fds=(fd,))
        self.assertEqual(process.returncode, 0, err)
        record = self.recorded()
        self.assertEqual(record["argv"][:2], ["--line", f"socket:{fd}"])
        self.assertIn(fd, record["fds"])

    def test_the_door_talks_to_the_caller_on_the_socket(self):
        drop = self.node("node1", ())
        caller = TelnetCaller()
        self.addCleanup(caller.kill)
        write_door32_sys(drop, 0, caller.handle(), "Ann Tester", 1)
        # Comm type 0 although the socket is open: --socket makes it remote.
        caller.start(self.door, drop, ["--type", "DOOR32", "--socket", str(caller.handle())],
                     env={"NIBBLET": self.stub, "STUB_RECORD": self.record})
        self.assertEqual(caller.wait_exit(timeout=30), 0, caller.process.stderr.read())
        caller.wait_for("Hello from the door")
        self.assertTrue(caller.raw.startswith(b"\xff\xfb\x01"))
        self.assertEqual(self.recorded()["argv"][:2], ["--line", f"socket:{caller.handle()}"])

    def test_relative_directories_and_two_nodes(self):
        first = self.node("bbs/node1")
        second = self.node("bbs/node2")
        for drop in (first, second):
            # Relative to where the BBS starts the door, not to the door directory.
            process, _, err = self.run_wrapper(
                ["doors/nibblet", os.path.relpath(drop, self.root)], cwd=self.root)
            self.assertEqual(process.returncode, 0, err)
            self.assertEqual(self.recorded()["config"], f"GAP\r\n{drop}\r\n\r\n\r\n0\r\n")
        # Each node keeps its own configuration file.
        for drop in (first, second):
            with open(os.path.join(drop, "nibblet.cfg"), "rb") as config:
                self.assertIn(drop.encode(), config.read())

    def test_finds_the_door_program_beside_itself(self):
        bin_directory = os.path.join(self.root, "bin")
        os.makedirs(bin_directory)
        wrapper = os.path.join(bin_directory, "nibblet-door")
        shutil.copy(WRAPPER, wrapper)
        shutil.copy(self.stub, os.path.join(bin_directory, "nibblet"))
        drop = self.node("node1")
        environment = {key: value for key, value in os.environ.items() if key != "NIBBLET"}
        environment["STUB_RECORD"] = self.record
        process = subprocess.run([wrapper, self.door, drop], env=environment,
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(process.returncode, 0, process.stderr)
        self.assertEqual(self.recorded()["cwd"], self.door)

    def test_bad_arguments_are_refused_with_a_clear_message(self):
        drop = self.node("node1")
        closed = os.open(os.devnull, os.O_RDONLY)
        os.close(closed)  # a descriptor number that is not open
        not_writable = self.node("node2")
        os.makedirs(os.path.join(not_writable, "nibblet.cfg.new"))
        missing = os.path.join(self.root, "missing")
        serial = self.node("node3", (("door32.sys", "1\r\n1\r\n19200\r\n"),))
        # (arguments, environment, expected exit code, piece of the message)
        cases = [
            ([], {}, 2, "give the door directory and the drop-file directory (got no arguments)"),
            ([self.door], {}, 2, "(got 1 argument)"),
            ([self.door, drop, "extra"], {}, 2, "got 3 arguments"),
            (["--bogus", self.door, drop], {}, 2, "unknown option '--bogus'"),
            (["--type"], {}, 2, "--type needs a value"),
            (["--trace"], {}, 2, "--trace needs a value"),
            (["--trace", "", self.door, drop], {}, 2, "--trace needs a file name"),
            (["--type", "MAXIMUS", self.door, drop], {}, 2, "unknown BBS type 'MAXIMUS'"),
            (["--type", "DOOR32", self.door, drop], {}, 2, "no DOOR32.SYS in"),
            (["--type", "DOOR32", self.door, serial], {}, 2,
             "door32.sys gives a serial line (comm type 1): name its device with --device"),
            (["--socket", "abc", self.door, drop], {}, 2, "descriptor number, not 'abc'"),
            (["--socket", str(closed), self.door, drop], {}, 2, f"descriptor {closed} is not open"),
            (["--device", "ttyS0", self.door, drop], {}, 2, "beginning with /"),
            (["--device", drop, self.door, drop], {}, 2, "is not a character device"),
            (["--charset", "latin1", self.door, drop], {}, 2, "cp437 or utf8, not 'latin1'"),
            (["--output", "fancy", self.door, drop], {}, 2, "lean or literal, not 'fancy'"),
            (["--rate", "fast", self.door, drop], {}, 2, "--rate needs a number"),
            ([missing, drop], {}, 2, f"door directory '{missing}' does not exist"),
            ([self.door, missing], {}, 2, f"drop-file directory '{missing}' does not exist"),
            ([self.door, drop], {"NIBBLET": missing}, 2, "cannot run the door program"),
            ([self.door, not_writable], {}, 1, "cannot write the configuration file"),
        ]
        for args, env, code, message in cases:
            with self.subTest(args=args, env=env):
                process, _, err = self.run_wrapper(args, env=env)
                self.assertEqual(process.returncode, code, err)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(self.record), "the door ran")

    def test_help(self):
        process, out, _ = self.run_wrapper(["--help"])
        self.assertEqual(process.returncode, 0)
        self.assertIn("usage: nibblet-door [options] DOOR-DIR DROP-DIR", out)
        self.assertFalse(os.path.exists(self.record))

    def test_finds_the_drop_file_in_the_directory_without_a_type(self):
        looked_for = ("looked for DOOR.SYS, DOOR32.SYS, PCBOARD.SYS, SFDOORS.DAT, DORINFO1.DEF, "
                      "CALLINFO.BBS, TRIBBS.SYS or CHAIN.TXT (in any case)")
        # (files in the node's directory, the type word chosen or the error)
        cases = [
            (("DOOR.SYS",), "GAP"),
            (("door.sys", "door32.sys", "chain.txt", "dorinfo1.def"), "GAP"),
            ((("door32.sys", LOCAL_DOOR32), "CHAIN.TXT"), "DOOR32"),
            ((("Door32.Sys", LOCAL_DOOR32),), "DOOR32"),
            (("chain.txt",), "WWIV"),
            (("DORINFO1.DEF", "nibblet.cfg", "notes.txt"), "RBBS"),
            (("pcboard.sys", "users"), "PCB"),
            (("sfdoors.dat",), "SF"),
            (("CALLINFO.BBS",), "WC"),
            (("tribbs.sys",), "TRIBBS"),
            # The same file in two cases is still one drop file.
            (("chain.txt", "CHAIN.TXT"), "WWIV"),
            (("chain.txt", "DORINFO1.DEF"),
             "found several drop files in '{drop}' (DORINFO1.DEF, chain.txt): say which with "
             "--type (RBBS, WWIV)"),
            ((), "no drop file in '{drop}': " + looked_for),
            (("nibblet.cfg", "door.sys.bak", "DORINFO2.DEF"), "no drop file in '{drop}': " + looked_for),
        ]
        for number, (drop_files, outcome) in enumerate(cases):
            with self.subTest(drop_files=drop_files):
                drop = self.node(f"found{number}", drop_files)
                process, _, err = self.run_wrapper([self.door, drop])
                if outcome.isupper():
                    self.assertEqual(process.returncode, 0, err)
                    config = self.recorded()["config"]
                    self.assertTrue(config.startswith(f"{outcome}\r\n{drop}\r\n"), config)
                    os.remove(self.record)
                else:
                    self.assertEqual(process.returncode, 2)
                    self.assertIn("nibblet-door: " + outcome.format(drop=drop), err)
                    self.assertFalse(os.path.exists(self.record), "the door ran")

    def test_a_type_given_still_wins_over_what_is_found(self):
        drop = self.node("node1", ("door.sys", "chain.txt"))
        process, _, err = self.run_wrapper(["--type", "WWIV", self.door, drop])
        self.assertEqual(process.returncode, 0, err)
        self.assertTrue(self.recorded()["config"].startswith("WWIV\r\n"))


class CheckMode(unittest.TestCase):
    """nibblet-door --check with the very arguments of a door line, run end
    to end with the real door program: the report, and exit code 0 only
    when a call would start. Nothing is started or written."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        self.root = os.path.realpath(self.directory.name)
        os.chmod(self.root, 0o755)  # the scratch user must reach it
        self.scratch = os.path.join(self.root, "tmp")
        os.makedirs(self.scratch)
        os.chmod(self.scratch, 0o1777)
        self.door = make_door_dir(self.root)
        # Synchronet's node directory: an upper-case DOOR.SYS.
        self.node = os.path.join(self.root, "sbbs", "node1")
        os.makedirs(self.node)
        os.chmod(self.node, 0o777)  # the BBS's user writes nibblet.cfg there
        write_door_sys(self.node, "Ann Tester", 1, minutes=42, security=90)

    def tearDown(self):
        self.directory.cleanup()

    def run_line(self, args, user=None):
        command = [WRAPPER] + args
        if user is not None:
            command = ["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups"] + command
        environment = dict(os.environ, NIBBLET=DOOR, TMPDIR=self.scratch)
        return subprocess.run(command, env=environment, capture_output=True, text=True,
                              timeout=30)

    def test_door_lines(self):
        node, door = self.node, self.door
        data = os.path.join(door, "data")
        good = ["drop file       " + os.path.join(node, "DOOR.SYS") + " (GAP)",
                "caller          Ann Tester", "time left       42 minutes", "ANSI            yes",
                "security level  90", "line            stdio: standard input and output",
                "charset         cp437", "door directory  " + door,
                "Sysop menu      not offered: security level 90 < SecLevel 100000",
                "A call would start."]
        # (name, door line's arguments, run as, exit code, pieces of the report)
        cases = [
            ("good, the directory", [door, node], None, 0, good),
            ("good, the file", [door, os.path.join(node, "DOOR.SYS")], None, 0, good),
            ("good, as the BBS's user", [door, node], NOBODY, 0,
             ["runs as         nobody", "A call would start."]),
            ("file named in the wrong case", [door, os.path.join(node, "door.sys")], None, 0,
             good),
            ("utf8, the line as the door spells it",
             ["--charset", "utf8", "--line", "stdio", door, node], None, 0,
             ["line            stdio: standard input and output", "charset         utf8"]),
            ("wrong path", [door, os.path.join(self.root, "sbbs", "node9")], None, 2,
             [f"problem: drop-file directory '{self.root}/sbbs/node9' does not exist",
              "No call would start."]),
            ("wrong path to the file", [door, os.path.join(self.root, "node1", "DOOR.SYS")],
             None, 2, [f"problem: no drop file '{self.root}/node1/DOOR.SYS': its directory "
                       f"'{self.root}/node1' does not exist"]),
            ("wrong door directory", [os.path.join(self.root, "doors", "nibble"), node], None, 2,
             ["problem: door directory", "does not exist"]),
            ("wrong type", ["--type", "DOOR32", door, node], None, 2,
             [f"problem: no DOOR32.SYS in '{node}' (is --type DOOR32 right for this BBS?)"]),
            ("no drop file by that name", [door, os.path.join(node, "DOOR32.SYS")], None, 2,
             [f"problem: no drop file 'DOOR32.SYS' in '{node}' (looked for DOOR32.SYS in any "
              "case"]),
            ("not a drop file", [door, os.path.join(node, "XTRN.DAT")], None, 2,
             ["problem: cannot tell the BBS type from 'XTRN.DAT': give --type"]),
            ("data/ not writable", [door, node], NOBODY, 1,
             [f"problem: cannot write '{data}' (Permission denied): it belongs to root and the "
              f"door runs as nobody; fix it with: sudo chown -R nobody: '{data}'",
              "data/           NOT writable by nobody", "No call would start."]),
        ]
        with open(os.path.join(node, "XTRN.DAT"), "w") as xtrn:
            xtrn.write("Nibblet\n")
        for name, args, user, code, pieces in cases:
            with self.subTest(name):
                os.makedirs(data, exist_ok=True)
                os.chmod(data, 0o755 if name == "data/ not writable" else 0o777)
                result = self.run_line(["--check"] + args, user)
                report = result.stdout
                self.assertEqual(result.returncode, code, report + result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertTrue(report.startswith("nibblet-door --check: "), report)
                for piece in pieces:
                    self.assertIn(piece, report)
                # Nothing was started or written: no call log, no node configuration.
                self.assertFalse(os.path.exists(os.path.join(data, "NIBBLET.LOG")))
                self.assertEqual(os.listdir(data), [])
                self.assertFalse(os.path.exists(os.path.join(node, "nibblet.cfg")))
                self.assertEqual(os.listdir(self.scratch), [])

    def test_the_sysop_menu_as_stats_dat_says(self):
        # A local logon set SecLevel to the BBS's sysop level.
        data = os.path.join(self.door, "data")
        os.makedirs(data)
        stats = bytearray(1269)
        stats[769:773] = (90).to_bytes(4, "little", signed=True)
        with open(os.path.join(data, "Stats.Dat"), "wb") as out:
            out.write(stats)
        result = self.run_line(["--check", self.door, self.node])
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("Sysop menu      offered: security level 90 >= SecLevel 90", result.stdout)

    def test_a_door_directory_the_bbs_user_cannot_write_stops_the_call(self):
        """Before it starts the door, the wrapper names the path, its owner,
        who runs, and the command that fixes it."""
        data = os.path.join(self.door, "data")
        os.makedirs(data)
        with open(os.path.join(data, "NIBBLET.DAT"), "wb"):
            pass
        os.chmod(data, 0o777)
        # (what is not writable, the message)
        cases = [
            ("NIBBLET.DAT", f"cannot write '{data}/NIBBLET.DAT': it belongs to root and the door "
                            f"runs as nobody; fix it with: sudo chown -R nobody: '{data}'"),
            ("data", f"cannot write '{data}': it belongs to root and the door runs as nobody; "
                     f"fix it with: sudo chown -R nobody: '{data}'"),
        ]
        for what, message in cases:
            with self.subTest(what):
                os.chmod(data, 0o755 if what == "data" else 0o777)
                result = self.run_line([self.door, self.node], NOBODY)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr, "nibblet-door: " + message + "\n")
                self.assertFalse(os.path.exists(os.path.join(data, "NIBBLET.LOG")))
        # Before the first call: the door directory, where data/ is made.
        os.chmod(data, 0o777)
        os.rmdir(data) if not os.listdir(data) else shutil.rmtree(data)
        result = self.run_line([self.door, self.node], NOBODY)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertIn(f"cannot make data/ in '{self.door}': it belongs to root and the door runs "
                      f"as nobody; fix it with: sudo chown nobody: '{self.door}'", result.stderr)

    def test_the_door_says_line_as_the_wrapper_takes_it(self):
        """The door's advice for a DOOR32.SYS without a socket names --line,
        which the wrapper takes with the same values."""
        write_door32_sys(self.node, 2, -1, "Ann Tester", 1)
        result = self.run_line(["--check", "--type", "DOOR32", self.door, self.node])
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("DOOR32.SYS gives no telnet socket (handle -1); use --line", result.stdout)
        result = self.run_line(["--check", "--line", "stdio", "--type", "DOOR32", self.door,
                                self.node])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("line            stdio", result.stdout)


if __name__ == "__main__":
    unittest.main()
