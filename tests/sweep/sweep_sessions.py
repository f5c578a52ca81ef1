#!/usr/bin/env python3
"""Writes the fault sweep's sessions, a header that includes the dialogue
of each program of programs.txt and defines SWEEP_SESSIONS, the rows of
the sweep's table: the program, its dialogue and the session of its cases
(SWEEP_SESSION) that the sweep strikes.

    sweep_sessions.py OUTPUT
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "transcripts"))

import programs  # noqa: E402


def c_string(text):
    """A C string literal of these bytes; octal escapes take no more digits
    than their three."""
    out = []
    for byte in text.encode("latin-1"):
        char = chr(byte)
        if char == "\n":
            out.append("\\n")
        elif char in "\\\"":
            out.append("\\" + char)
        elif 32 <= byte < 127:
            out.append(char)
        else:
            out.append("\\%03o" % byte)
    return '"%s"' % "".join(out)


def write_if_changed(path, content):
    """Writes the file only when it changes, so that nothing is compiled
    again for nothing."""
    if os.path.exists(path):
        with open(path, encoding="latin-1") as f:
            if f.read() == content:
                return
    with open(path, "w", encoding="latin-1") as f:
        f.write(content)


def main():
    output = sys.argv[1]
    text = ["// Written by tests/sweep/sweep_sessions.py from programs.txt and the",
            "// programs' cases; not to be edited.", "#ifndef SWEEP_SESSIONS_H", "#define SWEEP_SESSIONS_H", ""]
    text += ['#include "%s/dialogue.h"' % name for name in programs.NAMES]
    text += ["", "#define SWEEP_SESSIONS \\"]
    text += ["  {\"%s\", %s::Dialogue, %s}, \\" % (name, name, c_string(programs.cases(name).SWEEP_SESSION))
             for name in programs.NAMES]
    text += ["", "#endif", ""]
    write_if_changed(output, "\n".join(text))
    return 0


if __name__ == "__main__":
    sys.exit(main())
