"""Installing: cmake --install puts the programs, the wrapper, the stock
mazes, the manual pages and the documents in their places; cpack builds a
Debian package of the same files that lintian passes without an error or a
warning; man renders both manual pages cleanly."""

import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(__file__)
BUILD = os.path.abspath(os.environ.get("NIBBLET_BUILD", os.path.join(HERE, "../../build")))
SOURCE = os.path.abspath(os.environ.get("NIBBLET_SOURCE", os.path.join(HERE, "../..")))

# Games go to games/ (/usr/games in the package); manual pages and the
# Debian changelog are compressed, the copyright file is machine-readable.
PROGRAMS = ["games/nibblet", "games/nibblet-admin", "games/nibblet-door", "games/wallplan"]
PAGES = ["share/man/man6/nibblet.6.gz", "share/man/man6/nibblet-admin.6.gz",
         "share/man/man6/nibblet-door.6.gz",
         "share/man/man6/wallplan.6.gz"]
DOCUMENTS = ["share/doc/nibblet/README.md", "share/doc/nibblet/BBS-SETUP.md",
             "share/doc/nibblet/copyright", "share/doc/nibblet/changelog.Debian.gz",
             "share/lintian/overrides/nibblet"]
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
        version = subprocess.run([self.installed("games/nibblet"), "--version"],
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(version.returncode, 0)
        self.assertIn("Nibblet v1.0", version.stdout)
        # The installed editor passes every installed stock maze.
        check = subprocess.run([self.installed("games/wallplan"), "--check"],
                               cwd=self.installed("share/nibblet/mazes"),
                               capture_output=True, text=True, timeout=60)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertIn("MAZE.50", check.stdout)
        door = subprocess.run([self.installed("games/nibblet-door"), "--help"],
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(door.returncode, 0)
        self.assertIn("DOOR-DIR DROP-DIR", door.stdout)
        admin = subprocess.run([self.installed("games/nibblet-admin"), "--help"],
                               capture_output=True, text=True, timeout=30)
        self.assertEqual(admin.returncode, 0)
        self.assertIn("nibblet-admin DOOR-DIR COMMAND", admin.stdout)

    def test_manual_pages_render_without_warnings(self):
        environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat",
                           PAGER="cat")
        # Each page reads the same installed (compressed, as Debian wants) and in
        # the source tree, where nothing but the page itself is there to resolve.
        pages = (("nibblet.6", "nibblet [options] config-file"),
                 ("nibblet-door.6", "nibblet-door [options] door-dir drop-dir"),
                 ("nibblet-admin.6", "nibblet-admin door-dir command"),
                 ("wallplan.6", "wallplan --check"))
        for (page, synopsis), where in ((page, where) for page in pages
                                        for where in ("installed", "source")):
            path = (self.installed("share/man/man6/" + page + ".gz") if where == "installed"
                    else os.path.join(SOURCE, "docs", "man", page))
            with self.subTest(page=page, where=where):
                shown = subprocess.run(
                    ["man", "--warnings", "-l", path],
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
            if line.split()[-1] in ("./usr/games/nibblet", "./usr/games/nibblet-admin",
                                    "./usr/games/nibblet-door"):
                self.assertTrue(line.startswith("-rwxr-xr-x"), line)
        fields = subprocess.run(["dpkg-deb", "-f", package, "Package", "Depends"], check=True,
                                capture_output=True, text=True).stdout
        self.assertIn("Package: nibblet", fields)
        self.assertIn("libncursesw6", fields)
        self.assert_lintian_passes(package)

    def assert_lintian_passes(self, package):
        if shutil.which("lintian") is None:
            self.skipTest("lintian is not available")
        report = subprocess.run(["lintian", "--fail-on", "error,warning", package],
                                capture_output=True, text=True, timeout=600)
        tags = [line for line in report.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(tags, [], report.stdout)
        self.assertEqual(report.returncode, 0, report.stdout + report.stderr)

    def test_debian_files_are_as_debian_wants_them(self):
        """Compressed with gzip -9n, a changelog whose version is the
        package's, and a copyright file in the machine-readable format."""
        for name in PAGES + ["share/doc/nibblet/changelog.Debian.gz"]:
            with open(self.installed(name), "rb") as compressed:
                header = compressed.read(10)
            self.assertEqual(header[:2], b"\x1f\x8b", name)
            self.assertEqual(header[4:8], b"\0\0\0\0", name)  # no time stamp (-n)
        changelog = subprocess.run(["zcat", self.installed("share/doc/nibblet/changelog.Debian.gz")],
                                   check=True, capture_output=True, text=True).stdout
        self.assertRegex(changelog.splitlines()[0], r"^nibblet \(\d+(\.\d+)*-1\) ")
        self.assertNotIn("localhost", changelog)
        with open(self.installed("share/doc/nibblet/copyright")) as copyright_file:
            copyright_text = copyright_file.read()
        self.assertTrue(copyright_text.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nFiles: *\n", copyright_text)

    def test_every_version_shown_is_the_projects(self):
        with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as lists:
            version = re.search(r"project\(nibblet VERSION ([0-9.]+)", lists.read()).group(1)
        dates = []
        for program, shown in (("games/nibblet", f"Nibblet v{version}"),
                               ("games/wallplan", f"Wallplan v{version}, the Nibblet maze editor")):
            with self.subTest(program=program):
                result = subprocess.run([self.installed(program), "--version"],
                                        capture_output=True, text=True, timeout=30)
                self.assertEqual(result.returncode, 0, result.stderr)
                match = re.fullmatch(re.escape(shown) + r" \(built (\d{4}-\d{2}-\d{2})\)\n",
                                     result.stdout)
                self.assertIsNotNone(match, result.stdout)
                dates.append(match.group(1))
        self.assertEqual(len(set(dates)), 1, dates)
        for page in ("nibblet.6", "nibblet-admin.6", "nibblet-door.6", "wallplan.6"):
            with gzip.open(self.installed("share/man/man6/" + page + ".gz"), "rt",
                           encoding="utf-8") as text:
                self.assertIn(f'"Nibblet {version}"', text.readline(), page)


if __name__ == "__main__":
    unittest.main()
