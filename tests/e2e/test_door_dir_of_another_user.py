"""A door directory whose data/ was made by another user (a first run as
root): the door, run as the BBS's user, does not start; it says which path,
whose it is, who it runs as and the command that puts it right."""

import os
import pwd
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(__file__))
from bbs_host import (BbsTestCase, host_environment, make_node_dir, read_call_log,  # noqa: E402
                      write_door_sys)
from terminal import BUILD  # noqa: E402

DOOR = os.path.join(os.path.abspath(BUILD), "nibblet")

SCRATCH_USER = "nobody"


@unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                     "needs root and setpriv to run the door as another user")
class DoorDirOfAnotherUser(BbsTestCase):
    def run_door(self, node_dir, as_user=None):
        """The door itself, as a package on standard I/O runs it."""
        config = os.path.join(node_dir, "door.cfg")
        with open(config, "w") as out:
            out.write(f"GAP\r\n{node_dir}/\r\n\r\n\r\n0\r\n")
        os.chmod(config, 0o644)
        command = [DOOR, "--line", "stdio", config]
        if as_user is not None:
            entry = pwd.getpwnam(as_user)
            command = ["setpriv", "--reuid", str(entry.pw_uid), "--regid", str(entry.pw_gid),
                       "--clear-groups"] + command
        return subprocess.run(command, cwd=self.door, env=host_environment(),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)

    def test_a_data_directory_of_root_is_named_with_the_fix(self):
        # Everyone may read the door and the drop files; data/ is root's.
        os.chmod(self.root, 0o755)
        for path, dirs, files in os.walk(self.root):
            for name in dirs:
                os.chmod(os.path.join(path, name), 0o755)
        node_dir = make_node_dir(self.root, 1)
        write_door_sys(node_dir, "Ann Tester", 1)
        os.chmod(node_dir, 0o755)
        os.makedirs(os.path.join(self.door, "data"))
        with open(os.path.join(self.door, "data", "NIBBLET.LOG"), "w"):
            pass
        os.chmod(os.path.join(self.door, "data"), 0o755)

        done = self.run_door(node_dir, SCRATCH_USER)

        self.assertEqual(done.returncode, 0, done.stderr)
        message = done.stderr.decode("utf-8", "replace")
        data = os.path.join(self.door, "data")
        self.assertIn(f"cannot write {data} (Permission denied)", message)
        self.assertIn(f"it belongs to root and the door runs as {SCRATCH_USER}", message)
        self.assertIn(f"sudo chown -R {SCRATCH_USER}: {data}", message)
        # Said once, and the log that root owns is reported with its reason.
        self.assertEqual(message.count("cannot write " + data + " "), 1, message)
        self.assertIn("call log", message)
        self.assertIn("Permission denied", message.split("call log", 1)[1])
        # Nothing was written in root's directory.
        self.assertEqual(sorted(os.listdir(data)), ["NIBBLET.LOG"])

        # Put right as the message says, but for one file of root's: the start
        # fails on that file, and this time the log takes the failure.
        subprocess.run(["chown", "-R", f"{SCRATCH_USER}:", data], check=True)
        stats = os.path.join(data, "Stats.Dat")
        with open(stats, "wb") as out:
            out.write(bytes(1269))
        os.chmod(stats, 0o644)
        done = self.run_door(node_dir, SCRATCH_USER)
        self.assertIn(f"cannot write {stats} (Permission denied)", done.stderr.decode())
        entries = read_call_log(self.door)
        self.assertEqual([entry["end"] for entry in entries], ["start-failed"])
        self.assertIn(stats, entries[0]["error"])

        # All put right: the next call starts and is logged.
        subprocess.run(["chown", f"{SCRATCH_USER}:", stats], check=True)
        done = self.run_door(node_dir, SCRATCH_USER)
        self.assertNotIn("cannot write", done.stderr.decode("utf-8", "replace"))
        ends = [entry["end"] for entry in read_call_log(self.door)]
        self.assertEqual(len(ends), 2, ends)
        self.assertNotEqual(ends[1], "start-failed")


if __name__ == "__main__":
    unittest.main()
