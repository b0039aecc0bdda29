"""Installing: cmake --install puts the programs, the wrapper, the stock
mazes, the manual pages and the documents in their places; cpack builds a
Debian package of the same files; man renders both manual pages cleanly."""

import os
import re
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(__file__)
BUILD = os.path.abspath(os.environ.get("NIBBLET_BUILD", os.path.join(HERE, "../../build")))
SOURCE = os.path.abspath(os.environ.get("NIBBLET_SOURCE", os.path.join(HERE, "../..")))

PROGRAMS = ["bin/nibblet", "bin/nibblet-door", "bin/wallplan"]
PAGES = ["share/man/man6/nibblet.6", "share/man/man6/nibblet-door.6",
         "share/man/man6/wallplan.6"]
DOCUMENTS = ["share/doc/nibblet/README.md", "share/doc/nibblet/BBS-SETUP.md"]
MAZES = [f"share/nibblet/mazes/MAZE.{n}" for n in range(1, 51)]
EVERY_FILE = sorted(PROGRAMS + PAGES + DOCUMENTS + MAZES)


def files_below(root):
    found = []
    for directory, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(directory, name), root))
    return sorted(found)


class Install(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.directory = tempfile.TemporaryDirectory()
        cls.prefix = os.path.join(cls.directory.name, "prefix")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       capture_output=True, timeout=120)

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def installed(self, name):
        return os.path.join(self.prefix, name)

    def test_every_file_in_its_place_and_nothing_else(self):
        self.assertEqual(files_below(self.prefix), EVERY_FILE)
        for program in PROGRAMS:
            self.assertTrue(os.access(self.installed(program), os.X_OK), program)
        for maze in MAZES:
            with open(self.installed(maze), "rb") as installed, \
                    open(os.path.join(SOURCE, "mazes", os.path.basename(maze)), "rb") as stock:
                self.assertEqual(installed.read(), stock.read(), maze)

    def test_installed_programs_run(self):
        version = subprocess.run([self.installed("bin/nibblet"), "--version"],
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(version.returncode, 0)
        self.assertIn("Nibblet v1.0", version.stdout)
        # The installed editor passes every installed stock maze.
        check = subprocess.run([self.installed("bin/wallplan"), "--check"],
                               cwd=self.installed("share/nibblet/mazes"),
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn("MAZE.50", check.stdout)
        door = subprocess.run([self.installed("bin/nibblet-door"), "--help"],
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(door.returncode, 0)
        self.assertIn("DOOR-DIR DROP-DIR", door.stdout)

    def test_manual_pages_render_without_warnings(self):
        environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat",
                           PAGER="cat")
        for page, synopsis in (("nibblet.6", "nibblet [options] config-file"),
                               ("wallplan.6", "wallplan --check")):
            with self.subTest(page=page):
                shown = subprocess.run(
                    ["man", "--warnings", "-l", self.installed("share/man/man6/" + page)],
                    env=environment, capture_output=True, text=True, timeout=60)
                self.assertEqual(shown.returncode, 0, shown.stderr)
                self.assertEqual(shown.stderr, "")
                text = re.sub(".\b", "", shown.stdout)  # any overstrike left
                self.assertIn("NAME", text)
                self.assertIn("SYNOPSIS", text)
                self.assertIn(synopsis, text)
                self.assertIn("SEE ALSO", text)

    def test_debian_package_holds_the_same_files(self):
        if shutil.which("dpkg-deb") is None:
            self.skipTest("dpkg-deb is not available")
        output = os.path.join(self.directory.name, "deb")
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD, "CPackConfig.cmake"),
                        "-B", output], check=True, capture_output=True, timeout=300)
        packages = [name for name in os.listdir(output) if name.endswith(".deb")]
        self.assertEqual(len(packages), 1, packages)
        package = os.path.join(output, packages[0])
        listing = subprocess.run(["dpkg-deb", "-c", package], check=True, capture_output=True,
                                 text=True).stdout
        files = sorted(line.split()[-1][len("./usr/"):] for line in listing.splitlines()
                       if not line.startswith("d"))
        self.assertEqual(files, EVERY_FILE)
        for line in listing.splitlines():
            if line.split()[-1] in ("./usr/bin/nibblet", "./usr/bin/nibblet-door"):
                self.assertTrue(line.startswith("-rwxr-xr-x"), line)
        fields = subprocess.run(["dpkg-deb", "-f", package, "Package", "Depends"], check=True,
                                capture_output=True, text=True).stdout
        self.assertIn("Package: nibblet", fields)
        self.assertIn("libncursesw6", fields)

    def test_every_version_shown_is_the_projects(self):
        with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as lists:
            version = re.search(r"project\(nibblet VERSION ([0-9.]+)", lists.read()).group(1)
        dates = []
        for program, shown in (("bin/nibblet", f"Nibblet v{version}"),
                               ("bin/wallplan", f"Wallplan v{version}, the Nibblet maze editor")):
            with self.subTest(program=program):
                result = subprocess.run([self.installed(program), "--version"],
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual(result.returncode, 0, result.stderr)
                match = re.fullmatch(re.escape(shown) + r" \(built (\d{4}-\d{2}-\d{2})\)\n",
                                     result.stdout)
                self.assertIsNotNone(match, result.stdout)
                dates.append(match.group(1))
        self.assertEqual(len(set(dates)), 1, dates)
        for page in ("nibblet.6", "wallplan.6"):
            with open(self.installed("share/man/man6/" + page), encoding="utf-8") as text:
                self.assertIn(f'"Nibblet {version}"', text.readline(), page)


if __name__ == "__main__":
    unittest.main()
