#!/usr/bin/env python3
"""Checks that files compiled in batches can share any batch, remembering verdicts.

  batch_check.py <stamp> <top> <compiler> [arguments...] <unit>

Runs `<compiler> <arguments> -fsyntax-only` over <unit> (a file that includes every
file of a group) and touches <stamp> when it passes. A passing verdict is kept in a
cache folder under a key made of the compiler, the arguments and the unit's text,
with the content hash of every file the compile read: a later check whose key and
files are all unchanged (a warm build in a fresh clone, say) passes without
compiling. A failing check is never kept, so it fails again until the clash is gone.

A key may hold several verdicts, one for each set of file contents that passed (an
entry "<key>-<sum of the contents>"): trees of other commits share the machine's cache
(every worktree of a machine checks the same units with other files), and one verdict
per key made them take each other's place, so that each tree checked again every time.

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


KEEP_PER_KEY = 16


def remembered(key, top):
    """The absolute paths of a kept verdict of the key whose files are all unchanged, else
    None; the newest verdicts are tried first, each file hashed once."""
    folder = cache_folder()
    try:
        names = [n for n in os.listdir(folder) if n.startswith(key + "-")]
    except OSError:
        return None
    entries = sorted((os.path.join(folder, n) for n in names), key=modified, reverse=True)
    hashes = {}
    for entry in entries:
        try:
            with open(entry, encoding="utf-8") as f:
                files = json.load(f)["files"]
        except (OSError, ValueError, KeyError):
            continue
        paths = []
        for name, digest in files:
            path = name if os.path.isabs(name) else os.path.join(top, name)
            if path not in hashes:
                try:
                    hashes[path] = file_hash(path)
                except OSError:
                    hashes[path] = None
            if hashes[path] != digest:
                break
            paths.append(path)
        else:
            os.utime(entry)
            return paths
    return None


def modified(path):
    try:
        return os.stat(path).st_mtime
    except OSError:
        return 0


def keep(key, files, top):
    folder = cache_folder()
    os.makedirs(folder, exist_ok=True)
    record = {"files": [[relative(path, top), file_hash(path)] for path in files]}
    contents = hashlib.sha256(json.dumps(record, sort_keys=True).encode()).hexdigest()[:16]
    fd, temporary = tempfile.mkstemp(dir=folder, prefix=".new-")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        json.dump(record, f)
    os.replace(temporary, os.path.join(folder, f"{key}-{contents}"))
    # Verdicts nobody asked for in a month belong to trees long gone; of one key only the
    # newest few are kept.
    limit = time.time() - KEEP_DAYS * 86400
    own = []
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        try:
            if os.stat(path).st_mtime < limit:
                os.remove(path)
            elif name.startswith(key + "-"):
                own.append(path)
        except OSError:
            pass
    for path in sorted(own, key=modified, reverse=True)[KEEP_PER_KEY:]:
        try:
            os.remove(path)
        except OSError:
            pass


def main(argv):
    if len(argv) < 5:
        sys.exit("usage: batch_check.py <stamp> <top> <compiler> [arguments...] <unit>")
    stamp, top, compiler = argv[1], os.path.normpath(os.path.abspath(argv[2])), argv[3]
    arguments, unit = argv[4:-1], argv[-1]
    depfile = stamp + ".d"
    key = key_of(top, compiler, arguments, unit)

    files = remembered(key, top)
    if files is None:
        command = [compiler, *arguments, "-fsyntax-only", "-MD", "-MT", stamp, "-MF", depfile, unit]
        result = subprocess.run(command)
        if result.returncode != 0:
            return result.returncode
        files = [os.path.abspath(name) for name in read_depfile(depfile)]
        try:
            keep(key, files, top)
        except OSError as error:
            print(f"batch_check: verdict not kept ({error})", file=sys.stderr)
    write_depfile(depfile, stamp, files)
    with open(stamp, "w"):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
