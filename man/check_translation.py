#!/usr/bin/env python3
"""Holds a translated manual page to its English original.

    check_translation.py --groff groff ORIGINAL TRANSLATION

A translation says the same things in another language, but what the
program writes stays as the program writes it. So the translation must
declare its encoding, UTF-8, in its first line, where man and groff's
preprocessor (preconv) look for it, and the two pages must have:

- the same sections and subsections, in the same order (their headings
  translated);
- the same examples (the text between .EX and .EE), line for line;
- the same bold texts in each section: the prompts, the messages, the
  failure reports, the options, the exit statuses and every example value,
  byte for byte. A bold text that names a section of the page, as a pointer
  to it does, is compared under the section's translated heading. As the
  headings are translated, a section moved shows as the bold texts of the
  sections that then stand side by side.

Both pages are rendered with overstriking and so wide a line that no bold
text is broken across lines. Exits with 1 and a list of the differences when
the pages differ.
"""
import argparse
import subprocess
import sys

DECLARATION = '.\\" -*- coding: UTF-8 -*-'


def examples(path):
    """The lines between each .EX and its .EE, one list per example."""
    found, current = [], None
    with open(path, encoding="utf-8") as page:
        for line in page.read().splitlines():
            if line.startswith(".EX"):
                current = []
            elif line.startswith(".EE"):
                found.append(current)
                current = None
            elif current is not None:
                current.append(line)
    return found


def render(groff, path):
    """The page as a terminal shows it, bold letters overstruck (c BS c)."""
    result = subprocess.run(
        [groff, "-k", "-man", "-Tutf8", "-P-c", "-rLL=2000n", path],
        capture_output=True, check=True)
    return result.stdout.decode("utf-8").splitlines()


def styled(line):
    """The characters of a rendered line, each with whether it is bold."""
    cells, i = [], 0
    while i < len(line):
        if i + 2 < len(line) and line[i + 1] == "\b":
            # c BS c is bold; _ BS c is underlined (italic).
            cells.append((line[i + 2], line[i] == line[i + 2] and line[i] != "_"))
            i += 3
        else:
            cells.append((line[i], False))
            i += 1
    return cells


def bold_texts(cells):
    """The bold runs of a line; a run goes on over blanks that are followed
    by more bold text, as a bold text with blanks in it is rendered."""
    runs, run, pending = [], "", ""
    for char, bold in cells:
        if bold:
            run += pending + char if run else char
            pending = ""
        elif char == " " and run:
            pending += char
        else:
            if run:
                runs.append(run)
            run, pending = "", ""
    if run:
        runs.append(run)
    return runs


def read_page(groff, path):
    """The sections of the page in order, each its heading and the set of
    its bold texts; the lines above the first heading count as a section
    whose heading is empty."""
    sections = [("", set())]
    for line in render(groff, path):
        cells = styled(line)
        content = "".join(char for char, _ in cells).strip()
        indent = len(line) - len(line.lstrip(" "))
        # Section headings stand at the margin, subsection headings three
        # columns in; all of a heading is bold.
        if content and indent <= 3 and all(bold for char, bold in cells if char != " "):
            sections.append((content, set()))
        else:
            sections[-1][1].update(bold_texts(cells))
    return sections


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--groff", default="groff")
    parser.add_argument("original")
    parser.add_argument("translation")
    arguments = parser.parse_args()

    problems = []
    with open(arguments.translation, encoding="utf-8") as page:
        if page.readline().rstrip("\n") != DECLARATION:
            problems.append(f"the first line is not: {DECLARATION}")
    original_examples = examples(arguments.original)
    if not original_examples:
        problems.append(f"{arguments.original} has no example")
    elif examples(arguments.translation) != original_examples:
        problems.append("the examples differ from the original's")

    original_sections = read_page(arguments.groff, arguments.original)
    sections = read_page(arguments.groff, arguments.translation)
    original_headings = [heading for heading, _ in original_sections]
    headings = [heading for heading, _ in sections]
    if not any(texts for _, texts in original_sections):
        problems.append(f"{arguments.original} renders no bold text")
    if len(headings) != len(original_headings):
        problems.append("the sections differ: "
                        f"{original_headings[1:]} in the original, {headings[1:]} translated")
    else:
        translated = dict(zip(original_headings, headings))
        for (original_heading, original_texts), (heading, texts) in zip(original_sections, sections):
            where = f"section {original_heading!r} ({heading!r})" if heading else "the page's head"
            expected = {translated.get(text, text) for text in original_texts}
            for text in sorted(expected - texts):
                problems.append(f"{where}: bold in the original, missing: {text!r}")
            for text in sorted(texts - expected):
                problems.append(f"{where}: bold in the translation only: {text!r}")

    for problem in problems:
        print(f"{arguments.translation}: {problem}", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
