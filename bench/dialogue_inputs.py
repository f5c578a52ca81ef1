#!/usr/bin/env python3
"""Writes the scripted inputs of dialogue_bench, a header that defines
DIALOGUE_INPUTS, the rows of its table of programs: each program of
programs.txt whose cases give BENCH, a dict of

    run           the whole input, when it does not grow with the passes; or
    passes        the inputs of the passes, taken in a cycle,
    go_on, stop   the answer after every pass but the last, and after the last,
    floor_series  the values whose series the floor sums, for a program that
                  sums the series.

    dialogue_inputs.py OUTPUT
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "transcripts"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "sweep"))

import programs  # noqa: E402
from sweep_sessions import c_string, write_if_changed  # noqa: E402


def row(name, bench):
    strings = lambda texts: "{%s}" % ", ".join(c_string(text) for text in texts)
    if "run" in bench:
        return '{"%s", %s, {}, nullptr, nullptr, {}}' % (name, c_string(bench["run"]))
    return '{"%s", nullptr, %s, %s, %s, %s}' % (name, strings(bench["passes"]), c_string(bench["go_on"]),
                                               c_string(bench["stop"]), strings(bench.get("floor_series", [])))


def main():
    rows = [row(name, programs.cases(name).BENCH) for name in programs.NAMES
            if hasattr(programs.cases(name), "BENCH")]
    text = ["// Written by bench/dialogue_inputs.py from programs.txt and the",
            "// programs' cases; not to be edited.", "#ifndef DIALOGUE_INPUTS_H", "#define DIALOGUE_INPUTS_H", "",
            "#define DIALOGUE_INPUTS \\"] + ["  %s, \\" % text for text in rows] + ["", "#endif", ""]
    write_if_changed(sys.argv[1], "\n".join(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
