#!/usr/bin/env python3
"""The layer checks report planted faults with file and line: an upward include and a
circle of folders (scripts/check-layers), and a call from a lower folder to a function
that only a higher one defines (scripts/check-symbols, over objects compiled here)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

scripts = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
checker = os.path.join(scripts, "check-layers")
symbol_checker = os.path.join(scripts, "check-symbols")
compiler = os.environ.get("CXX") or shutil.which("g++") or shutil.which("c++")


def write_tree(top, tree):
    for path, text in tree.items():
        full = os.path.join(top, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def run(tree):
    with tempfile.TemporaryDirectory() as top:
        write_tree(top, tree)
        env = dict(os.environ, VIDCRAFT_TOP=top)
        done = subprocess.run([sys.executable, checker], env=env, capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


def run_symbols(tree):
    """Compiles every .cpp of the tree (line tables only, as the test build does) into the
    place CMake gives a library's object, build/<top folder>/CMakeFiles/<lib>.dir/..., and
    runs the symbol check over that build folder."""
    with tempfile.TemporaryDirectory() as top:
        write_tree(top, tree)
        build = os.path.join(top, "build")
        for path in tree:
            if not path.endswith(".cpp"):
                continue
            library, below = path.split("/", 1)
            target = os.path.join(build, library, "CMakeFiles", library + ".dir", below + ".o")
            os.makedirs(os.path.dirname(target), exist_ok=True)
            subprocess.run([compiler, "-std=c++20", "-g1", "-O1", "-c", os.path.join(top, path),
                            "-o", target], check=True)
        env = dict(os.environ, VIDCRAFT_TOP=top)
        done = subprocess.run([sys.executable, symbol_checker, build], env=env,
                              capture_output=True, text=True)
        return done.returncode, done.stdout + done.stderr


LAYERS = "core/a 1\ncore/b 1\ncore/c 1\nmodel/d 2\n"


class CheckLayers(unittest.TestCase):
    def test_downward_includes_pass(self):
        rc, out = run({"scripts/layers.txt": LAYERS,
                       "core/a/a.h": "", "core/b/b.h": '#include "core/a/a.h"\n',
                       "model/d/d.cpp": '#include "core/b/b.h"\n'})
        self.assertEqual(rc, 0, out)

    def test_upward_include_is_named_with_file_and_line(self):
        rc, out = run({"scripts/layers.txt": LAYERS, "model/d/d.h": "",
                       "core/a/a.cpp": '// first\n#include "model/d/d.h"\n'})
        self.assertNotEqual(rc, 0)
        self.assertIn('core/a/a.cpp:2: #include "model/d/d.h"', out)
        self.assertIn("a higher layer", out)

    def test_three_folder_circle_is_named_with_every_step(self):
        rc, out = run({"scripts/layers.txt": LAYERS,
                       "core/a/a.h": '#include "core/b/b.h"\n',
                       "core/b/b.h": '\n#include "core/c/c.h"\n',
                       "core/c/c.h": "",
                       "core/c/c.cpp": '\n\n#include "core/a/a.h"\n'})
        self.assertNotEqual(rc, 0)
        self.assertIn('core/a/a.h:1: #include "core/b/b.h"', out)
        self.assertIn('core/b/b.h:2: #include "core/c/c.h"', out)
        self.assertIn('core/c/c.cpp:3: #include "core/a/a.h"', out)
        self.assertIn("core/a -> core/b -> core/c -> core/a", out)

    def test_folder_missing_from_the_table_is_reported(self):
        rc, out = run({"scripts/layers.txt": LAYERS, "core/z/z.h": ""})
        self.assertNotEqual(rc, 0)
        self.assertIn("core/z/z.h: its folder is not in scripts/layers.txt", out)


# core/a calls down into nothing; model/d calls core/a (downward, allowed).
SYMBOL_TREE = {
    "scripts/layers.txt": "core/a 1\nmodel/d 2\n",
    "core/a/low.cpp": "int Low() { return 1; }\n",
    "model/d/high.cpp": "int Low();\nint High() { return Low() + 1; }\n",
}


@unittest.skipIf(compiler is None or shutil.which("nm") is None, "needs a C++ compiler and nm")
class CheckSymbols(unittest.TestCase):
    def test_downward_calls_pass(self):
        rc, out = run_symbols(SYMBOL_TREE)
        self.assertEqual(rc, 0, out)
        self.assertIn("2 library objects", out)

    def test_call_to_a_higher_folder_is_named_with_file_and_line(self):
        tree = dict(SYMBOL_TREE)
        tree["core/a/low.cpp"] = "int High();\n\nint Low() {\n    return High() + 1;\n}\n"
        rc, out = run_symbols(tree)
        self.assertNotEqual(rc, 0, out)
        self.assertIn("core/a/low.cpp:4: calls High(), defined only higher up in model/d/high.cpp", out)
        self.assertIn("core/a (layer 1) -> model/d (layer 2)", out)

    def test_weak_stand_in_replaced_from_higher_is_named_with_file_and_line(self):
        tree = dict(SYMBOL_TREE)
        tree["core/a/low.cpp"] += "\n__attribute__((weak)) int Length() { return 0; }\n"
        tree["model/d/high.cpp"] += "int Length() { return 7; }\n"
        rc, out = run_symbols(tree)
        self.assertNotEqual(rc, 0, out)
        self.assertIn("core/a/low.cpp:3: defines Length() weakly; model/d/high.cpp replaces it", out)

    def test_listed_case_is_known_and_a_stale_listing_is_named(self):
        tree = dict(SYMBOL_TREE)
        tree["core/a/low.cpp"] = "int High();\nint Low() { return High(); }\n"
        tree["scripts/symbols-known.txt"] = "_Z4Highv core/a model/d\n_Z4Gonev core/a model/d\n"
        rc, out = run_symbols(tree)
        self.assertEqual(rc, 0, out)
        self.assertIn("1 known cases still to mend", out)
        self.assertIn("no longer found, remove it from scripts/symbols-known.txt: _Z4Gonev core/a model/d", out)


if __name__ == "__main__":
    unittest.main()
