#!/usr/bin/env python3
"""Checks that each of the library's own sources (VizIdav/, zoverorado/:
what a user builds against the real host) that the unity build compiles
in a batch still compiles on its own, with only its own includes, as a
build without the batches (-DZV_UNITY=OFF) compiles it: a batch hides an
include a source lacks where a source before it has it. Each source is
checked with its batch's command (compile_commands.json of the build), for
its syntax only (-fsyntax-only, no object), side by side on every
processor.

  compile-alone.py <build> [jobs]

Exits 1 naming each source that does not compile alone, with the start of
the compiler's errors.
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARY = ("VizIdav/", "zoverorado/")


def checks(build):
    """[(source, directory, arguments)] of every batched source."""
    result = []
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    for e in entries:
        batch = e["file"]
        if "/zv-unity/" not in batch:
            continue
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        # The batch's command without its object and its input.
        kept, skip = [], False
        for a in args:
            if skip:
                skip = False
                continue
            if a in ("-o", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if a in ("-c", "-MD", "-MMD") or a == batch:
                continue
            kept.append(a)
        with open(batch, encoding="utf-8") as f:
            members = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
        for rel in members:
            if rel.startswith(LIBRARY):
                result.append((rel, e["directory"], kept + ["-fsyntax-only", os.path.join(ROOT, rel)]))
    return result


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    build = sys.argv[1]
    jobs = int(sys.argv[2]) if len(sys.argv) > 2 else len(os.sched_getaffinity(0))
    todo = checks(build)
    if not todo:
        print(f"no batched sources in {build}/compile_commands.json (a build with -DZV_UNITY=ON)", file=sys.stderr)
        return 1

    def run(item):
        rel, directory, args = item
        p = subprocess.run(args, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return rel, p.returncode, p.stdout

    faults = 0
    with ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for rel, code, out in pool.map(run, todo):
            if code != 0:
                faults += 1
                print(f"{rel} does not compile alone:")
                print("\n".join(out.splitlines()[:20]))
    print(f"{len(todo) - faults} of {len(todo)} batched sources compile alone")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
