"""The programs, as programs.txt at the top of the checkout lists them: a
name, a tab and the Czech words that the web page's list shows beside the
name, one program a line; lines that begin with # are comments. CMake reads
the same file (cmake/Programs.cmake).

Each program's own cases are the module cases_<name> beside this one:
`cases(name)` imports it.

    programs.py          the names, one a line, for the shell scripts
"""
import importlib
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
LIST = os.path.join(HERE, "..", "..", "programs.txt")
LINE = re.compile(r"([a-z]+)\t([^\t;]+)")


def read_list(path=LIST):
    """[(name, words)] in the list's order."""
    listed = []
    with open(path, encoding="utf-8") as f:
        for text in f.read().splitlines():
            if not text or text.startswith("#"):
                continue
            match = LINE.fullmatch(text)
            if not match:
                raise ValueError("programs.txt: %r is not a name of lower-case letters, a tab and the words "
                                 "(without a semicolon)" % text)
            listed.append(match.groups())
    return listed


PROGRAMS = read_list()
NAMES = [name for name, _ in PROGRAMS]
WORDS = dict(PROGRAMS)


def cases(name):
    """The module of the program's own cases, cases_<name>."""
    if HERE not in sys.path:
        sys.path.insert(0, HERE)
    return importlib.import_module("cases_" + name)


if __name__ == "__main__":
    print("\n".join(NAMES))
