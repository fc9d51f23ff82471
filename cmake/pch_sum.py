#!/usr/bin/env python3
"""Writes the sum of a precompiled header: what it was made from, not its bytes.

  pch_sum.py <sum> <depfile> <top> <compile command...>

The sum hashes the compile command (paths below <top> relative to it) and the path and
content of every file the depfile names. The compiler cache hashes this file instead of
the header (CCACHE_PCH_EXTSUM), so objects compiled with the header stay hits when the
header is made again from the same files, though GCC never writes the same bytes twice.
A depfile that cannot be read leaves no sum, and the cache hashes the header itself.
"""
import hashlib
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from batch_check import file_hash, read_depfile, relative  # noqa: E402


def main(argv):
    if len(argv) < 5:
        sys.exit("usage: pch_sum.py <sum> <depfile> <top> <compile command...>")
    target, depfile = argv[1], argv[2]
    top = os.path.normpath(os.path.abspath(argv[3]))
    digest = hashlib.sha256()
    for argument in argv[4:]:
        digest.update(argument.replace(top, "<top>").encode(errors="surrogateescape") + b"\0")
    try:
        for name in read_depfile(depfile):
            digest.update(relative(name, top).encode(errors="surrogateescape") + b"\0")
            digest.update(file_hash(name).encode() + b"\0")
    except OSError as error:
        print(f"pch_sum: no sum for {target} ({error})", file=sys.stderr)
        return 0
    fd, temporary = tempfile.mkstemp(dir=os.path.dirname(os.path.abspath(target)), prefix=".sum-")
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(digest.hexdigest() + "\n")
    os.chmod(temporary, 0o644)
    os.replace(temporary, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
