#!/usr/bin/env python3
"""Checks that clang accepts every source of the program (src/) and the fuzz
targets (fuzz/), so the libFuzzer build that the README describes keeps
compiling while the ordinary build uses GCC.

It reads the build's compile_commands.json and runs clang++ in syntax-only mode
with each file's own flags. A file that the build compiles with a precompiled
header (cmake/pch/, named by -include .../cmake_pch.hxx) is checked with the
same header, precompiled once by clang with the flags of the target that owns
it, as the clang build compiles it. To stay cheap, the files of one target are
checked a few at a time as one translation unit that includes them; when such
a batch fails it is split in halves until the failing file stands alone (two
files of one target may clash inside one unit where they never meet in the
build), and only a single file that clang refuses is a failure. Warnings are
not errors here: GCC's build decides about those.

Usage: clang_syntax.py <compile_commands.json> <source root> [--clang clang++-14] [--jobs N]
"""

import argparse
import concurrent.futures
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

CHECKED_FOLDERS = ("src", "fuzz")
# Files per unit: large enough to share the headers' cost, small enough that the
# units of a large library run side by side.
BATCH = 8
# Flags of the ordinary build that have no place in a syntax check.
DROPPED = {"-Werror", "-g", "-O0", "-O1", "-O2", "-O3", "-Os", "-DNDEBUG", "-fPIC", "-Winvalid-pch"}


def flags_of(entry):
    """The flags of one compile command that matter for a syntax check, and the
    precompiled header it includes (or None)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    args = args[1:]
    flags = []
    header = None
    i = 0
    while i < len(args):
        arg = args[i]
        i += 1
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            i += 1
            continue
        # The build's precompiled header: GCC's -include .../cmake_pch.hxx, or
        # clang's -Xclang -include[-pch] -Xclang .../cmake_pch.hxx[.pch].
        if arg == "-include" and i < len(args) and is_precompiled_header(args[i]):
            header = args[i]
            i += 1
            continue
        if (arg == "-Xclang" and args[i:i + 2] in (["-include", "-Xclang"], ["-include-pch", "-Xclang"])
                and i + 2 < len(args) and is_precompiled_header(args[i + 2])):
            if args[i] == "-include":
                header = args[i + 2]
            i += 3
            continue
        if arg in DROPPED or arg == "-c" or arg == entry["file"] or arg.startswith("-fdiagnostics"):
            continue
        flags.append(arg)
    return tuple(flags), header


def is_precompiled_header(path):
    """Whether a file named by -include is the build's precompiled header."""
    return os.path.basename(path).startswith("cmake_pch.")


def precompile(clang, flags, header, workdir):
    """clang's precompiled header of the build's header: (path or None, output)."""
    out = os.path.join(workdir, "pch-%d.pch" % abs(hash((flags, header))))
    done = subprocess.run([clang, *flags, "-Wno-pragma-system-header-outside-header", "-x", "c++-header", header,
                           "-o", out], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return (out if done.returncode == 0 else None), done.stdout


def run_clang(clang, flags, files, workdir):
    """clang's verdict on the files as one unit: (ok, output)."""
    with tempfile.NamedTemporaryFile("w", suffix=".cpp", dir=workdir, delete=False) as unit:
        for path in files:
            unit.write('#include "%s"\n' % path)
        name = unit.name
    try:
        done = subprocess.run([clang, *flags, "-fsyntax-only", "-ferror-limit=20", name],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return done.returncode == 0, done.stdout
    finally:
        os.unlink(name)


def check_batch(clang, flags, files, workdir):
    """The files of the batch that clang refuses on their own, with its output."""
    ok, output = run_clang(clang, flags, files, workdir)
    if ok:
        return []
    if len(files) == 1:
        return [(files[0], output)]
    half = len(files) // 2
    return check_batch(clang, flags, files[:half], workdir) + check_batch(clang, flags, files[half:], workdir)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("commands")
    parser.add_argument("root")
    parser.add_argument("--clang", default="clang++-14")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1))
    args = parser.parse_args()

    clang = shutil.which(args.clang)
    if not clang:
        print("clang_syntax: %s is missing (scripts/packages.txt lists clang-14)" % args.clang)
        return 1
    root = os.path.realpath(args.root)
    with open(args.commands) as f:
        entries = json.load(f)

    # The flags of the target that owns each precompiled header (its own
    # source, cmake/pch/owner.cpp, is compiled with them).
    owners = {}
    batches = {}
    for entry in entries:
        path = os.path.realpath(os.path.join(entry.get("directory", ""), entry["file"]))
        flags, header = flags_of(entry)
        if header and os.path.basename(path) == "owner.cpp":
            owners[header] = flags
        relative = os.path.relpath(path, root)
        if relative.split(os.sep)[0] not in CHECKED_FOLDERS or not path.endswith(".cpp"):
            continue
        batches.setdefault((flags, header), set()).add(path)
    if not batches:
        print("clang_syntax: no sources of %s in %s" % (", ".join(CHECKED_FOLDERS), args.commands))
        return 1

    count = sum(len(files) for files in batches.values())
    refused = []
    with tempfile.TemporaryDirectory(prefix="clang-syntax-") as workdir:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            headers = sorted({header for _, header in batches if header})
            built = {header: pool.submit(precompile, clang, owners.get(header) or next(
                flags for flags, h in batches if h == header), header, workdir) for header in headers}
            pchs = {}
            for header, job in built.items():
                pchs[header], output = job.result()
                if not pchs[header]:
                    refused.append((header, output))
            jobs = []
            for (flags, header), files in batches.items():
                if header and not pchs[header]:
                    continue
                flags = list(flags) + (["-include-pch", pchs[header]] if header else [])
                files = sorted(files)
                for start in range(0, len(files), BATCH):
                    jobs.append(pool.submit(check_batch, clang, flags, files[start:start + BATCH], workdir))
            for job in jobs:
                refused += job.result()
    for path, output in sorted(refused):
        print("clang refuses %s:\n%s" % (os.path.relpath(path, root), output))
    print("clang_syntax: %d files in %d targets with %d precompiled headers, %d refused"
          % (count, len(batches), len(pchs), len(refused)))
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main())
