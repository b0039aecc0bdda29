"""tools/check-layering on small source trees: what it lets through and what it refuses."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "tools" / "check-layering"

GUIDE = """# Architecture

| Folder | What lives there |
|---|---|
| `low/` | the bottom |
| `high/` | above it |
"""


def run_on(files, allowed=""):
    with tempfile.TemporaryDirectory() as tmp:
        root = pathlib.Path(tmp)
        (root / "docs").mkdir()
        (root / "docs" / "ARCHITECTURE.md").write_text(GUIDE + allowed)
        for name, text in files.items():
            path = root / "src" / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True,
                              text=True, check=False)
        return done.returncode, done.stderr


BASE = {
    "low/a.h": "#pragma once\n",
    "low/a.cpp": '#include "low/a.h"\n',
    "low/b.h": '#pragma once\n#include "low/a.h"\n',
    "high/c.h": '#pragma once\n#include "low/b.h"\n#include <vector>\n',
    "high/c.cpp": '#include "high/c.h"\n#include "version.h"\n',
    "app/main.cpp": '#include "high/c.h"\n',
}


class CheckLayering(unittest.TestCase):
    def test_includes_that_go_down_pass(self):
        code, errors = run_on(BASE)
        self.assertEqual(code, 0, errors)

    def test_a_circle_the_guide_allows_by_name_passes(self):
        files = dict(BASE)
        files["low/a.cpp"] = '#include "low/a.h"\n#include "low/b.h"\n'
        code, errors = run_on(files, allowed="Allowed circle: `low/b`, `low/a`\n")
        self.assertEqual(code, 0, errors)
        code, errors = run_on(files, allowed="Allowed circle: `low/a`, `low/c`\n")
        self.assertEqual(code, 1, errors)

    def test_faults(self):
        cases = [
            ("an include from a folder below", {"low/a.cpp": '#include "low/a.h"\n#include "high/c.h"\n'},
             "src/low/a.cpp:2: low/ includes high/c.h, from a folder above it"),
            ("the top folder included", {"high/c.cpp": '#include "app/main.h"\n'},
             "high/ includes app/main.h"),
            ("two files of a folder include each other",
             {"low/a.cpp": '#include "low/a.h"\n#include "low/b.h"\n'},
             "src/low/: these files include each other round a circle: low/a, low/b"),
            ("a longer circle", {"low/a.cpp": '#include "low/d.h"\n', "low/d.h": '#include "low/b.h"\n'},
             "round a circle: low/a, low/b, low/d"),
            ("a folder the guide does not name", {"middle/e.h": "#pragma once\n"},
             "src/middle/ is not in the folder table"),
        ]
        for name, change, message in cases:
            with self.subTest(name):
                files = dict(BASE)
                files.update(change)
                if name == "the top folder included":
                    files["app/main.h"] = "#pragma once\n"
                code, errors = run_on(files)
                self.assertEqual(code, 1, errors)
                self.assertIn(message, errors)


if __name__ == "__main__":
    unittest.main()
