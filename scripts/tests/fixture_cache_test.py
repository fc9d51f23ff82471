#!/usr/bin/env python3
"""The fixture cache gives a command seen before the files it wrote then, and runs the real
program for any command on other bytes, one that failed, one it cannot follow, and every
command when no cache folder is named."""
import os
import shutil
import subprocess
import tempfile
import unittest

folder = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "fixture-cache")


class FixtureCache(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        # A stand-in for the real ffmpeg further along PATH: "-i <in> <out> <word>" writes the
        # input's bytes and the word to <out>, "fail" fails, "folder" makes <out> a folder
        # holding the input's bytes (as localedef makes a locale), and every run leaves a line.
        self.real = os.path.join(self.root, "real")
        self.runs = os.path.join(self.root, "runs")
        os.makedirs(self.real)
        with open(os.path.join(self.real, "ffmpeg"), "w", encoding="utf-8") as f:
            f.write('#!/bin/sh\necho run >> "%s"\n[ "$4" = fail ] && exit 3\n'
                    '[ "$3" = - ] && { cat "$2"; exit 0; }\n'
                    '[ "$4" = folder ] && { mkdir "$3" && cat "$2" > "$3/part"; exit; }\n'
                    '{ cat "$2"; echo "$4"; } > "$3"\n' % self.runs)
        os.chmod(os.path.join(self.real, "ffmpeg"), 0o755)
        self.cache = os.path.join(self.root, "cache")

    def tearDown(self):
        shutil.rmtree(self.root)

    def write(self, path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def read(self, path):
        with open(path, encoding="utf-8") as f:
            return f.read()

    def ffmpeg(self, *arguments, cached=True):
        """Runs ffmpeg through the cache; returns its exit code and whether the real one ran."""
        before = self.read(self.runs).count("run") if os.path.exists(self.runs) else 0
        env = dict(os.environ, PATH=folder + os.pathsep + self.real + os.pathsep + os.environ["PATH"])
        env.pop("VIDCRAFT_FIXTURE_CACHE", None)
        if cached:
            env["VIDCRAFT_FIXTURE_CACHE"] = self.cache
        done = subprocess.run(["ffmpeg", *arguments], env=env, capture_output=True, text=True)
        after = self.read(self.runs).count("run") if os.path.exists(self.runs) else 0
        return done.returncode, after > before

    def test_the_same_command_on_the_same_bytes_runs_once_and_each_caller_gets_its_own_copy(self):
        first, second = os.path.join(self.root, "test1"), os.path.join(self.root, "test2")
        self.write(first + "/in.txt", "frames\n")
        self.write(second + "/in.txt", "frames\n")
        self.assertEqual(self.ffmpeg("-i", first + "/in.txt", first + "/out.txt", "x"), (0, True))
        self.assertEqual(self.read(first + "/out.txt"), "frames\nx\n")
        self.write(first + "/out.txt", "changed by its test")
        self.assertEqual(self.ffmpeg("-i", second + "/in.txt", second + "/out.txt", "x"), (0, False))
        self.assertEqual(self.read(second + "/out.txt"), "frames\nx\n")
        # Other arguments, or the same on other bytes, are another command.
        self.assertEqual(self.ffmpeg("-i", second + "/in.txt", second + "/out.txt", "y"), (0, True))
        self.write(second + "/in.txt", "other frames\n")
        self.assertEqual(self.ffmpeg("-i", second + "/in.txt", second + "/out.txt", "x"), (0, True))
        self.assertEqual(self.read(second + "/out.txt"), "other frames\nx\n")

    def test_a_folder_the_command_made_is_kept_whole_and_one_that_was_there_is_not_followed(self):
        first, second = os.path.join(self.root, "test1"), os.path.join(self.root, "test2")
        self.write(first + "/in.txt", "locale\n")
        self.write(second + "/in.txt", "locale\n")
        self.assertEqual(self.ffmpeg("-i", first + "/in.txt", first + "/made", "folder"), (0, True))
        self.assertEqual(self.ffmpeg("-i", second + "/in.txt", second + "/made", "folder"), (0, False))
        self.assertEqual(self.read(second + "/made/part"), "locale\n")
        self.write(second + "/in.txt", "other\n")
        self.assertEqual(self.ffmpeg("-i", second + "/in.txt", second + "/other", "folder"), (0, True))
        self.assertEqual(self.read(second + "/other/part"), "other\n")
        # A folder that is there already is never followed: the command runs each time.
        for _ in range(2):
            self.assertEqual(self.ffmpeg("-i", second + "/in.txt", first + "/made", "x")[1], True)

    def test_failures_and_commands_it_cannot_follow_always_run(self):
        test = os.path.join(self.root, "test")
        self.write(test + "/in.txt", "frames\n")
        for _ in range(2):
            self.assertEqual(self.ffmpeg("-i", test + "/in.txt", test + "/out.txt", "fail"), (3, True))
        for output in ("-", test + "/frame%03d.txt"):
            for _ in range(2):
                self.assertEqual(self.ffmpeg("-i", test + "/in.txt", output, "x")[1], True, output)
        for _ in range(2):
            self.assertEqual(self.ffmpeg("-i", test + "/in.txt", test + "/plain.txt", "x", cached=False), (0, True))
        self.assertFalse(os.path.exists(self.cache) and any(not n.startswith(".") for n in os.listdir(self.cache)))


if __name__ == "__main__":
    unittest.main()
