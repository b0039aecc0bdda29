"""Installing: the README's commands configure and build the programs alone
(no tests, no benchmarks) and install them stripped; cmake --install puts
the programs, the wrapper, the stock mazes, the manual pages (naming the
directories of the prefix they were installed with) and the documents in
their places; cpack builds a Debian package of the same files, with its
lintian override, that lintian passes without an error or a warning; man
renders the manual pages cleanly."""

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
PROGRAMS = ["games/nibblet", "games/nibblet-door", "games/wallplan"]
PAGES = ["share/man/man6/nibblet.6.gz", "share/man/man6/nibblet-door.6.gz",
         "share/man/man6/wallplan.6.gz"]
DOCUMENTS = ["share/doc/nibblet/README.md", "share/doc/nibblet/BBS-SETUP.md",
             "share/doc/nibblet/copyright", "share/doc/nibblet/changelog.Debian.gz"]
MAZES = [f"share/nibblet/mazes/MAZE.{n}" for n in range(1, 51)]
EVERY_FILE = sorted(PROGRAMS + PAGES + DOCUMENTS + MAZES)
# Only the Debian package carries its lintian override.
PACKAGE_FILES = sorted(EVERY_FILE + ["share/lintian/overrides/nibblet"])


def has_debugging_symbols(path):
    with open(path, "rb") as program:
        return b".debug_info" in program.read()


def readme_commands(section):
    """The commands of the README section's first code block."""
    with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as readme:
        text = readme.read()
    body = text[text.index("\n## " + section + "\n"):]
    body = body[:body.index("\n## ", 4)]
    return [line.strip() for line in re.search(r"\n\n((?:    .*\n)+)", body).group(1).splitlines()]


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

    def test_manual_pages_name_the_directories_of_the_prefix(self):
        """Each path a page names is where the install put it: the stock mazes
        and the guide, below the prefix given to cmake --install."""
        named = {"nibblet.6": ["share/nibblet/mazes"],
                 "wallplan.6": ["share/nibblet/mazes"],
                 "nibblet-door.6": ["share/doc/nibblet/BBS-SETUP.md"]}
        for page, paths in named.items():
            with gzip.open(self.installed("share/man/man6/" + page + ".gz"), "rt",
                           encoding="utf-8") as text:
                source = text.read()
            with self.subTest(page=page):
                self.assertNotIn("@", source)
                self.assertNotIn("/usr/share/nibblet", source)
                for path in paths:
                    self.assertIn(self.installed(path).replace("-", "\\-"), source)
                    self.assertTrue(os.path.exists(self.installed(path)), path)

    def test_manual_pages_render_without_warnings(self):
        environment = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MANPAGER="cat",
                           PAGER="cat")
        # Each page reads the same installed (compressed, as Debian wants) and in
        # the source tree, where nothing but the page itself is there to resolve.
        pages = (("nibblet.6", "nibblet [options] config-file"),
                 ("nibblet-door.6", "nibblet-door [options] door-dir drop-dir"),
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
        self.assertEqual(files, PACKAGE_FILES)
        for line in listing.splitlines():
            if line.split()[-1] in ("./usr/games/nibblet", "./usr/games/nibblet-door"):
                self.assertTrue(line.startswith("-rwxr-xr-x"), line)
        fields = subprocess.run(["dpkg-deb", "-f", package, "Package", "Depends"], check=True,
                                capture_output=True, text=True).stdout
        self.assertIn("Package: nibblet", fields)
        # The package's pages name the package's own directories.
        tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], check=True,
                             capture_output=True).stdout
        unpacked = os.path.join(self.directory.name, "unpacked")
        os.makedirs(unpacked)
        subprocess.run(["tar", "-x", "-C", unpacked], input=tar, check=True)
        with gzip.open(os.path.join(unpacked, "usr/share/man/man6/nibblet.6.gz"), "rt",
                       encoding="utf-8") as page:
            self.assertIn("/usr/share/nibblet/mazes", page.read())
        for program in ("usr/games/nibblet", "usr/games/wallplan"):
            self.assertFalse(has_debugging_symbols(os.path.join(unpacked, program)), program)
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
        for page in ("nibblet.6", "nibblet-door.6", "wallplan.6"):
            with gzip.open(self.installed("share/man/man6/" + page + ".gz"), "rt",
                           encoding="utf-8") as text:
                self.assertIn(f'"Nibblet {version}"', text.readline(), page)


class BuildAsTheReadmeSays(unittest.TestCase):
    """The Installing section's commands, word for word but for the build
    and install directories: the default configure builds the programs
    alone, which need none of the tests' packages, and --strip installs
    them without debugging symbols."""

    def test_configure_build_and_install_stripped(self):
        commands = readme_commands("Installing")
        self.assertEqual(commands, ["cmake -S . -B build -G Ninja && cmake --build build",
                                    "sudo cmake --install build --strip"])
        # A build directory of its own beside the tests' build, kept from run to
        # run so that only what changed is built again; its cache goes, so the
        # configure sees the defaults as a fresh clone does. The compiler cache
        # makes a first build quick too; it changes no switch of the configure.
        build = os.path.join(BUILD, "readme-build")
        if os.path.exists(os.path.join(build, "CMakeCache.txt")):
            os.remove(os.path.join(build, "CMakeCache.txt"))
        environment = dict(os.environ)
        if shutil.which("ccache"):
            environment.update(CMAKE_CXX_COMPILER_LAUNCHER="ccache", CCACHE_BASEDIR=SOURCE)
        with tempfile.TemporaryDirectory() as directory:
            prefix = os.path.join(directory, "prefix")
            for command in commands[0].split(" && "):
                words = [build if word == "build" else word for word in command.split()]
                subprocess.run(words, cwd=SOURCE, env=environment, check=True,
                               capture_output=True, timeout=1200)
            with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
                settings = cache.read()
            self.assertIn("NIBBLET_TESTS:BOOL=OFF", settings)
            self.assertIn("NIBBLET_BENCH:BOOL=OFF", settings)
            # Nothing of the tests or benchmarks was configured or built.
            self.assertNotIn("GTest", settings)
            self.assertNotIn("vterm", settings.lower())
            built = os.listdir(build)
            for program in ("nibblet", "wallplan", "nibblet-door"):
                self.assertIn(program, built)
            self.assertEqual([name for name in built if name.endswith(("_tests", "_bench"))], [])
            self.assertFalse(os.path.exists(os.path.join(build, "tests")))

            install = commands[1].split()
            self.assertEqual(install[0], "sudo")
            words = [build if word == "build" else word for word in install[1:]]
            subprocess.run(words + ["--prefix", prefix], check=True, capture_output=True,
                           timeout=120)
            self.assertEqual(files_below(prefix), EVERY_FILE)
            for program in ("games/nibblet", "games/wallplan"):
                path = os.path.join(prefix, program)
                self.assertFalse(has_debugging_symbols(path), program)
                self.assertTrue(has_debugging_symbols(os.path.join(build, os.path.basename(program))))
                self.assertLess(os.path.getsize(path), 2_000_000, program)


if __name__ == "__main__":
    unittest.main()
