#!/usr/bin/env python3
"""The batch check fails on a clashing file-local name, keeps only passing verdicts, and
checks again when any file the compile read has changed (a header included, a member)."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

checker = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                       "cmake", "batch_check.py")
compiler = os.environ.get("CXX") or shutil.which("c++") or shutil.which("g++")


class BatchCheck(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.top = os.path.join(self.root, "tree")
        self.cache = os.path.join(self.root, "verdicts")
        # A compiler that leaves a mark shows whether the verdict came from the cache.
        self.mark = os.path.join(self.root, "compiled")
        self.wrapper = os.path.join(self.root, "cxx")
        with open(self.wrapper, "w", encoding="utf-8") as f:
            f.write(f'#!/bin/sh\ntouch "{self.mark}"\nexec "{compiler}" "$@"\n')
        os.chmod(self.wrapper, 0o755)
        self.write("lib/shared.h", "#pragma once\ninline int Shared() { return 1; }\n")
        self.write("lib/a.cpp", '#include "lib/shared.h"\nnamespace { int HelperA() { return Shared(); } }\n'
                                "int A() { return HelperA(); }\n")
        self.write("lib/b.cpp", "namespace { int HelperB() { return 2; } }\nint B() { return HelperB(); }\n")
        self.write("build/all.cpp", '#include "lib/a.cpp"\n#include "lib/b.cpp"\n')

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, path, text):
        full = os.path.join(self.top, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)

    def check(self):
        """Runs the check; returns its exit code, its output and whether it compiled."""
        stamp = os.path.join(self.top, "build", "all.checked")
        for old in (stamp, self.mark):
            if os.path.exists(old):
                os.remove(old)
        env = dict(os.environ, VIDCRAFT_CHECK_CACHE=self.cache)
        done = subprocess.run([sys.executable, checker, stamp, self.top, self.wrapper, "-I" + self.top, "-std=c++20",
                               os.path.join(self.top, "build", "all.cpp")],
                              env=env, capture_output=True, text=True, cwd=os.path.join(self.top, "build"))
        if done.returncode == 0:
            self.assertTrue(os.path.exists(stamp))
            with open(stamp + ".d", encoding="utf-8") as f:
                self.assertIn(os.path.join(self.top, "lib", "shared.h"), f.read())
        return done.returncode, done.stdout + done.stderr, os.path.exists(self.mark)

    def test_a_kept_verdict_passes_without_compiling_until_an_input_changes(self):
        self.assertEqual(self.check()[::2], (0, True))
        self.assertEqual(self.check()[::2], (0, False))
        cases = [
            ("a header a member includes", "lib/shared.h", "#pragma once\ninline int Shared() { return 3; }\n"),
            ("a member", "lib/b.cpp", "namespace { int HelperB() { return 4; } }\nint B() { return HelperB(); }\n"),
            ("the unit's list", "build/all.cpp", '#include "lib/b.cpp"\n#include "lib/a.cpp"\n'),
        ]
        for what, path, text in cases:
            with self.subTest(what):
                self.write(path, text)
                self.assertEqual(self.check()[::2], (0, True))
                self.assertEqual(self.check()[::2], (0, False))

    def test_a_clash_fails_by_name_every_time(self):
        self.assertEqual(self.check()[0], 0)
        self.write("lib/b.cpp", "namespace { int HelperA() { return 2; } }\nint B() { return HelperA(); }\n")
        for attempt in range(2):
            with self.subTest(attempt=attempt):
                rc, out, compiled = self.check()
                self.assertNotEqual(rc, 0)
                self.assertTrue(compiled)
                self.assertIn("HelperA", out)
                self.assertIn("lib/b.cpp", out)
        self.assertFalse(os.path.exists(os.path.join(self.top, "build", "all.checked")))

    def test_trees_of_other_commits_keep_their_own_verdicts(self):
        # Two trees of one machine check the same unit with other files, in turns.
        self.assertEqual(self.check()[::2], (0, True))
        other = os.path.join(self.root, "other")
        shutil.copytree(self.top, other)
        first, self.top = self.top, other
        self.write("lib/shared.h", "#pragma once\ninline int Shared() { return 5; }\n")
        self.assertEqual(self.check()[::2], (0, True))
        for tree in (first, other, first):
            with self.subTest(tree=tree):
                self.top = tree
                self.assertEqual(self.check()[::2], (0, False))

    def test_a_verdict_serves_a_clone_in_another_folder(self):
        self.assertEqual(self.check()[::2], (0, True))
        clone = os.path.join(self.root, "clone")
        shutil.copytree(self.top, clone)
        self.top = clone
        self.assertEqual(self.check()[::2], (0, False))


if __name__ == "__main__":
    unittest.main()
