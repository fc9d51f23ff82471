#!/usr/bin/env python3
"""The symbol checker names a planted call from a lower folder to a function defined only
higher up, and passes over an object whose source has moved away."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

checker = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-symbols")
compiler = shutil.which("c++") or shutil.which("g++")

LOWER = 'int Higher();\nint Lower() { return Higher() + 1; }\n'
HIGHER = 'int Higher() { return 41; }\n'


def run(keep_lower_source):
    with tempfile.TemporaryDirectory() as top:
        def write(path, text):
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        write("scripts/layers.txt", "core/a 1\nmodel/d 2\n")
        write("scripts/symbols-known.txt", "")
        write("core/a/a.cpp", LOWER)
        write("model/d/d.cpp", HIGHER)
        build = os.path.join(top, "build")
        for source, obj in (("core/a/a.cpp", "core/CMakeFiles/core.dir/a/a.cpp.o"),
                            ("model/d/d.cpp", "model/CMakeFiles/model.dir/d/d.cpp.o")):
            os.makedirs(os.path.dirname(os.path.join(build, obj)), exist_ok=True)
            subprocess.run([compiler, "-c", os.path.join(top, source), "-o", os.path.join(build, obj)], check=True)
        if not keep_lower_source:
            os.remove(os.path.join(top, "core/a/a.cpp"))
        env = dict(os.environ, VIDCRAFT_TOP=top)
        done = subprocess.run([sys.executable, checker, build], env=env, capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


@unittest.skipIf(compiler is None, "no C++ compiler")
class CheckSymbols(unittest.TestCase):
    def test_call_to_a_higher_folder_is_named_with_both_files(self):
        rc, out = run(keep_lower_source=True)
        self.assertNotEqual(rc, 0, out)
        self.assertRegex(out, r"core/a/a\.cpp(:\d+)?: calls Higher\(\)")
        self.assertIn("model/d/d.cpp", out)

    def test_object_of_a_source_that_moved_away_is_passed_over(self):
        rc, out = run(keep_lower_source=False)
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    unittest.main()
