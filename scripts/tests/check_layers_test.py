#!/usr/bin/env python3
"""The layer checker reports a planted upward include and a planted circle with file and line."""
import os
import subprocess
import sys
import tempfile
import unittest

checker = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "check-layers")


def run(tree):
    with tempfile.TemporaryDirectory() as top:
        for path, text in tree.items():
            full = os.path.join(top, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        env = dict(os.environ, VIDCRAFT_TOP=top)
        done = subprocess.run([sys.executable, checker], env=env, capture_output=True, text=True)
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


if __name__ == "__main__":
    unittest.main()
