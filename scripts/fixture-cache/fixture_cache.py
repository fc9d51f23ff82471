#!/usr/bin/python3 -S
"""Stands in for ffmpeg, sox and localedef in a test run: a command seen before gives the files it wrote then.

The tests make their media fixtures with the ffmpeg and sox programs, in a fresh temporary
folder each, so both test passes and every shard made the same files again (a quarter of
the video engine's test time); the tests that need a comma-decimal locale compiled it with
localedef in each pass (3 CPU-seconds a time). scripts/test puts this folder first on PATH
and names a cache folder for the run in VIDCRAFT_FIXTURE_CACHE; `ffmpeg`, `sox` and
`localedef` here are links to
this script, which runs the real program (the next one on PATH) unless the same command
has run before in this run:

  - the key is the program and its arguments, each absolute path cut to its file name, and
    the content of every file the arguments name, so the same command on other bytes is
    another command;
  - on a miss the real program runs; when it succeeds, the files among its arguments that it
    made or changed, and the folders it made (a compiled locale), are kept under the key. On
    a hit those are copied to where the arguments name them, and nothing runs.
  - A command that fails is never kept (the next one runs it again), and one this cannot
    follow runs as it is, never from the cache: output to a pipe or standard output, a
    numbered sequence of files, a list of files (concat) or a path inside a filter's text.

Without VIDCRAFT_FIXTURE_CACHE the real program runs, as it does when a test program is
started by hand.

A run calls this a few hundred times in each pass, so it starts as little of Python as it
can: no site packages (-S), no regular expressions, and the real program started with a
plain spawn or exec.
"""
import hashlib
import os
import shutil
import sys

here = os.path.dirname(os.path.realpath(__file__))
program = os.path.basename(sys.argv[0])
arguments = sys.argv[1:]


def real_program():
    path = [p for p in os.environ.get("PATH", "").split(os.pathsep)
            if p and os.path.realpath(p) != here]
    return shutil.which(program, path=os.pathsep.join(path))


def run_real(replace=False):
    """Runs the real program and returns its exit code; with replace, becomes it."""
    real = real_program()
    if real is None:
        print(f"{program}: not found", file=sys.stderr)
        return 127
    if replace:
        os.execv(real, [real, *arguments])
    child = os.posix_spawn(real, [real, *arguments], os.environ)
    return os.waitstatus_to_exitcode(os.waitpid(child, 0)[1])


def embeds_path(argument):
    """A path inside another argument's text (a filter reading a file: "movie=/tmp/x.png")."""
    return any(mark + "/" in argument for mark in "=:,;'\" ")


def followable():
    for argument in arguments:
        if argument in ("-", "pipe:") or argument.startswith("pipe:") or "%" in argument:
            return False
        if "concat" in argument or embeds_path(argument):
            return False
    return True


def file_digest(path):
    with open(path, "rb") as f:
        return hashlib.file_digest(f, "sha256").hexdigest()


def key_and_candidates():
    """The key of the command and the arguments that may name a file, read or made. An
    absolute path counts by its file name (the tests' folders differ from run to run), a
    relative one by its text; a file that exists counts by its content as well."""
    digest = hashlib.sha256(program.encode() + b"\0")
    candidates = []
    for index, argument in enumerate(arguments):
        digest.update(b"\0" + str(index).encode() + b"\0")
        if argument.startswith("-") or not os.path.isdir(os.path.dirname(os.path.abspath(argument))):
            digest.update(argument.encode(errors="surrogateescape"))
            continue
        candidates.append(index)
        name = os.path.basename(argument) if os.path.isabs(argument) else argument
        digest.update(b"path\0" + name.encode(errors="surrogateescape"))
        if os.path.isfile(argument):
            digest.update(b"\0content\0" + file_digest(argument).encode())
        elif os.path.exists(argument):
            return None, []  # a folder or a device: not followed
    return digest.hexdigest(), candidates


def state(path):
    try:
        info = os.stat(path)
        return (info.st_mtime_ns, info.st_size, info.st_ino)
    except OSError:
        return None


def main():
    cache = os.environ.get("VIDCRAFT_FIXTURE_CACHE")
    if not cache or not followable():
        return run_real(replace=True)
    key, candidates = key_and_candidates()
    if key is None or not candidates:
        return run_real(replace=True)
    entry = os.path.join(cache, key)
    manifest = os.path.join(entry, "made")
    if os.path.exists(manifest):
        with open(manifest, encoding="utf-8") as f:
            made = [(int(index), name) for index, name in (line.split() for line in f)]
        for index, name in made:
            # A copy of its own for the test: it may change or remove what it was given.
            kept = os.path.join(entry, name)
            if os.path.isdir(kept):
                shutil.copytree(kept, arguments[index])
            else:
                shutil.copyfile(kept, arguments[index])
        return 0

    before = {index: state(arguments[index]) for index in candidates}
    code = run_real()
    if code != 0:
        return code
    # A folder counts only when the command made it: one that was there is never followed.
    made = [index for index in candidates
            if (os.path.isfile(arguments[index]) or (before[index] is None and os.path.isdir(arguments[index])))
            and state(arguments[index]) != before[index]]
    if not made:
        return code
    try:
        os.makedirs(cache, exist_ok=True)
        staging = os.path.join(cache, f".new-{os.getpid()}-{key[:16]}")
        os.mkdir(staging)
        kept = []
        for n, index in enumerate(made):
            if os.path.isdir(arguments[index]):
                shutil.copytree(arguments[index], os.path.join(staging, str(n)))
            else:
                shutil.copyfile(arguments[index], os.path.join(staging, str(n)))
            kept.append(f"{index} {n}\n")
        with open(os.path.join(staging, "made"), "w", encoding="utf-8") as f:
            f.writelines(kept)
        try:
            os.rename(staging, entry)  # whole or not at all; another run's entry stays
        except OSError:
            shutil.rmtree(staging, ignore_errors=True)
    except OSError as error:
        print(f"fixture cache: not kept ({error})", file=sys.stderr)
    return code


if __name__ == "__main__":
    sys.exit(main())
