#!/usr/bin/env python3
"""Checks the shape of the run time from the checkout.

    check_layers.py --list
    check_layers.py --check include_cycles      no #include cycle among the units of console/
    check_layers.py --check assembly            inline assembly only in the x87 unit and the
                                                platform files, none in the programs

A unit is a header with the source file of the same name; a layer's
headers for the programs are in its folder's public/, the unit's source
beside it in the folder. The layers' own
include folders already keep an #include from pointing up; these checks
cover what a build cannot see.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "transcripts"))

import programs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONSOLE = os.path.join(ROOT, "console")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
ASSEMBLY = re.compile(r'\b(asm|__asm__|__asm)\b')
# Where the processor's and the system's own instructions may be written.
ASSEMBLY_ALLOWED = (os.path.join("processor", "x87") + os.sep, os.path.join("system", "platform_"),
                    os.path.join("system", "posix_processor_"))


def sources(folder):
    for directory, _, files in os.walk(folder):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(directory, name)


def without_comments(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def include_cycles():
    units = {}      # unit (path without extension) -> the headers its files include
    headers = {}    # header file name -> the units that provide it
    for path in sources(CONSOLE):
        folder, name = os.path.split(os.path.splitext(os.path.relpath(path, CONSOLE))[0])
        if os.path.basename(folder) == "public":
            folder = os.path.dirname(folder)
        unit = os.path.join(folder, name)
        units.setdefault(unit, set()).update(INCLUDE.findall(open(path).read()))
        if path.endswith(".h"):
            headers.setdefault(os.path.basename(path), set()).add(unit)

    def provider(unit, name):
        # A quoted include finds the header beside the including file first,
        # as the compiler does; the implementations of the processor's
        # arithmetic each have their own extended_value.h.
        beside = os.path.join(os.path.dirname(unit), os.path.splitext(name)[0])
        return {beside} if beside in headers.get(name, ()) else headers.get(name, set())

    edges = {unit: {target for name in included for target in provider(unit, name) if target != unit}
             for unit, included in units.items()}
    # Depth-first search for a back edge.
    state = {}
    cycles = []

    def visit(unit, path):
        state[unit] = "open"
        for target in sorted(edges[unit]):
            if state.get(target) == "open":
                cycles.append(path[path.index(target):] + [target])
            elif target not in state:
                visit(target, path + [target])
        state[unit] = "done"

    for unit in sorted(edges):
        if unit not in state:
            visit(unit, [unit])
    for cycle in cycles:
        print("include cycle: " + " -> ".join(cycle))
    print("%d units, %d include edges, %d cycles" % (len(edges), sum(map(len, edges.values())), len(cycles)))
    return not cycles


def assembly():
    wrong = []
    places = []
    for folder in [CONSOLE] + [os.path.join(ROOT, program) for program in programs.NAMES]:
        for path in sources(folder):
            if not ASSEMBLY.search(without_comments(open(path).read())):
                continue
            relative = os.path.relpath(path, CONSOLE)
            allowed = folder == CONSOLE and relative.startswith(ASSEMBLY_ALLOWED)
            (places if allowed else wrong).append(os.path.relpath(path, ROOT))
    for path in wrong:
        print("inline assembly outside the x87 unit and the platform files: " + path)
    print("inline assembly in: " + ", ".join(places))
    return not wrong


CHECKS = {"include_cycles": include_cycles, "assembly": assembly}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--check", choices=sorted(CHECKS))
    parser.add_argument("--bin", help="ignored; the runners of the tests share one command line")
    args = parser.parse_args()
    if args.list:
        print(";".join(sorted(CHECKS)))
        return 0
    return 0 if CHECKS[args.check]() else 1


if __name__ == "__main__":
    sys.exit(main())
