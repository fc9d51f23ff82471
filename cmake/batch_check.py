#!/usr/bin/env python3
"""Checks that files compiled in batches can share any batch, remembering verdicts.

  batch_check.py <stamp> <top> <compiler> [arguments...] <unit>

Runs `<compiler> <arguments> -fsyntax-only` over <unit> (a file that includes every
file of a group) and touches <stamp> when it passes. A passing verdict is kept in a
cache folder under a key made of the compiler, the arguments and the unit's text,
with the content hash of every file the compile read: a later check whose key and
files are all unchanged (a warm build in a fresh clone, say) passes without
compiling. A failing check is never kept, so it fails again until the clash is gone.

<stamp>.d gets the files read, for the build tool to rerun the check when one of
them changes. Paths below <top> are kept relative to it, so clones of the same
commit share verdicts. The cache folder is $VIDCRAFT_CHECK_CACHE, else
${XDG_CACHE_HOME:-~/.cache}/vidcraft/batch-checks; verdicts unused for 30 days go.
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
import time

KEEP_DAYS = 30


def cache_folder():
    folder = os.environ.get("VIDCRAFT_CHECK_CACHE")
    if not folder:
        base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        folder = os.path.join(base, "vidcraft", "batch-checks")
    return folder


def file_hash(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def relative(path, top):
    path = os.path.normpath(os.path.abspath(path))
    if path == top or path.startswith(top + os.sep):
        return os.path.relpath(path, top)
    return path


def read_depfile(path):
    """The prerequisites of a Make-style depfile as written by GCC's -MD."""
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        text = f.read().replace("\\\n", " ")
    _, _, prerequisites = text.partition(": ")
    names, current, i = [], "", 0
    while i < len(prerequisites):
        c = prerequisites[i]
        if c == "\\" and i + 1 < len(prerequisites) and prerequisites[i + 1] in " #":
            current += prerequisites[i + 1]
            i += 2
            continue
        if c.isspace():
            if current:
                names.append(current)
            current = ""
        else:
            current += c
        i += 1
    if current:
        names.append(current)
    return names


def write_depfile(path, stamp, files):
    def escape(name):
        return name.replace(" ", "\\ ").replace("#", "\\#")
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(escape(stamp) + ":")
        for name in files:
            f.write(" \\\n " + escape(name))
        f.write("\n")


def key_of(top, compiler, arguments, unit):
    digest = hashlib.sha256()
    real = os.path.realpath(compiler)
    info = os.stat(real)
    digest.update(f"{real}\0{info.st_size}\0{int(info.st_mtime)}\0".encode())
    for argument in arguments:
        digest.update(argument.replace(top, "<top>").encode(errors="surrogateescape") + b"\0")
    digest.update(relative(unit, top).encode(errors="surrogateescape") + b"\0")
    with open(unit, "rb") as f:
        digest.update(f.read())
    return digest.hexdigest()


def remembered(entry, top):
    """The absolute paths of a kept verdict's files when all are unchanged, else None."""
    try:
        with open(entry, encoding="utf-8") as f:
            files = json.load(f)["files"]
    except (OSError, ValueError, KeyError):
        return None
    paths = []
    for name, digest in files:
        path = name if os.path.isabs(name) else os.path.join(top, name)
        try:
            if file_hash(path) != digest:
                return None
        except OSError:
            return None
        paths.append(path)
    return paths


def keep(entry, files, top):
    folder = os.path.dirname(entry)
    os.makedirs(folder, exist_ok=True)
    record = {"files": [[relative(path, top), file_hash(path)] for path in files]}
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".new-")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        json.dump(record, f)
    os.replace(temporary, entry)
    # Verdicts nobody asked for in a month belong to trees long gone.
    limit = time.time() - KEEP_DAYS * 86400
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        try:
            if os.stat(path).st_mtime < limit:
                os.remove(path)
        except OSError:
            pass


def main(argv):
    if len(argv) < 5:
        sys.exit("usage: batch_check.py <stamp> <top> <compiler> [arguments...] <unit>")
    stamp, top, compiler = argv[1], os.path.normpath(os.path.abspath(argv[2])), argv[3]
    arguments, unit = argv[4:-1], argv[-1]
    depfile = stamp + ".d"
    entry = os.path.join(cache_folder(), key_of(top, compiler, arguments, unit))

    files = remembered(entry, top)
    if files is None:
        command = [compiler, *arguments, "-fsyntax-only", "-MD", "-MT", stamp, "-MF", depfile, unit]
        result = subprocess.run(command)
        if result.returncode != 0:
            return result.returncode
        files = [os.path.abspath(name) for name in read_depfile(depfile)]
        try:
            keep(entry, files, top)
        except OSError as error:
            print(f"batch_check: verdict not kept ({error})", file=sys.stderr)
    else:
        os.utime(entry)
    write_depfile(depfile, stamp, files)
    with open(stamp, "w"):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
