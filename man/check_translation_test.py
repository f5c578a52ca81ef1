#!/usr/bin/env python3
"""check_translation.py fed small pages: a translation that keeps what it
must is accepted, and each broken one is rejected with its message.

    check_translation_test.py [--groff groff]
"""
import argparse
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_translation.py")
GROFF = "groff"

ORIGINAL = r""".TH DEMO 1 2026-12-16 "demo 1.0" "User Commands"
.SH NAME
demo \- a page to check the checker with
.SH SYNOPSIS
.B demo
.RB [ \-\-help ]
.SH DESCRIPTION
.B demo
asks with the prompt
.BR \%zadej\ N: .
.SS A session
.EX
zadej N:4
2
.EE
.SH DIAGNOSTICS
On a bad answer it writes
.B Invalid numeric input.
and ends with status
.B 1
(see
.BR EXIT\ STATUS ).
.SH EXIT STATUS
.B 0
after a session.
"""

TRANSLATION = r""".\" -*- coding: UTF-8 -*-
.TH DEMO 1 2026-12-16 "demo 1.0" "Uživatelské příkazy"
.SH JMÉNO
demo \- stránka, na které se zkouší kontrola
.SH POUŽITÍ
.B demo
.RB [ \-\-help ]
.SH POPIS
.B demo
se ptá výzvou
.BR \%zadej\ N: .
.SS Ukázka
.EX
zadej N:4
2
.EE
.SH CHYBY
Na chybnou odpověď vypíše
.B Invalid numeric input.
a skončí s\~kódem
.B 1
(viz
.BR NÁVRATOVÝ\ KÓD ).
.SH NÁVRATOVÝ KÓD
.B 0
po sezení.
"""

DIAGNOSTICS_CS = """.SH CHYBY
Na chybnou odpověď vypíše
.B Invalid numeric input.
a skončí s\\~kódem
.B 1
(viz
.BR NÁVRATOVÝ\\ KÓD ).
"""

# Each broken translation: what is changed in the good one, and a message
# that the checker must give for it.
BROKEN = [
    ("a bold text only in the translation",
     [(".BR \\%zadej\\ N: .\n", ".BR \\%zadej\\ N: .\nS\\~volbou\n.B \\-\\-verbose\nmluví víc.\n")],
     "section 'DESCRIPTION' ('POPIS'): bold in the translation only: '--verbose'"),
    ("a bold text missing",
     [(".RB [ \\-\\-help ]\n", "[\\-\\-help]\n")],
     "section 'SYNOPSIS' ('POUŽITÍ'): bold in the original, missing: '--help'"),
    ("a bold text set in plain type",
     [(".B 0\npo sezení.", "0 po sezení.")],
     "bold in the original, missing: '0'"),
    ("one example line changed",
     [("zadej N:4\n2\n", "zadej N:4\n3\n")],
     "the examples differ from the original's"),
    ("an example line left out",
     [("zadej N:4\n2\n", "zadej N:4\n")],
     "the examples differ from the original's"),
    ("a section missing",
     [(".SH NÁVRATOVÝ KÓD\n.B 0\npo sezení.\n", "")],
     "the sections differ"),
    ("a subsection missing",
     [(".SS Ukázka\n", "")],
     "the sections differ"),
    ("a section moved",
     [(DIAGNOSTICS_CS, ""), (".SH POPIS\n", DIAGNOSTICS_CS + ".SH POPIS\n")],
     "section 'DESCRIPTION' ('CHYBY'): bold in the original, missing: 'demo'"),
    ("a report translated",
     [(".B Invalid numeric input.", ".B Neplatný číselný vstup.")],
     "section 'DIAGNOSTICS' ('CHYBY'): bold in the original, missing: 'Invalid numeric input.'"),
    ("a pointer to a section under its English heading",
     [(".BR NÁVRATOVÝ\\ KÓD ).", ".BR EXIT\\ STATUS ).")],
     "bold in the translation only: 'EXIT STATUS'"),
    ("no encoding line",
     [(".\\\" -*- coding: UTF-8 -*-\n", "")],
     "the first line is not: .\\\" -*- coding: UTF-8 -*-"),
    ("another encoding declared",
     [("coding: UTF-8", "coding: ISO-8859-2")],
     "the first line is not"),
]


class CheckTranslation(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.original = self.write("demo.1", ORIGINAL)

    def tearDown(self):
        self.folder.cleanup()

    def write(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as page:
            page.write(text)
        return path

    def check(self, translation):
        result = subprocess.run(
            [sys.executable, CHECKER, "--groff", GROFF, self.original, self.write("cs.1", translation)],
            capture_output=True, text=True)
        return result.returncode, result.stderr

    def test_the_good_translation_is_accepted(self):
        self.assertEqual(self.check(TRANSLATION), (0, ""))

    def test_each_broken_translation_is_rejected_with_its_message(self):
        for what, edits, message in BROKEN:
            with self.subTest(what):
                broken = TRANSLATION
                for old, new in edits:
                    self.assertEqual(broken.count(old), 1, f"the edit of {what!r} does not apply")
                    broken = broken.replace(old, new)
                status, report = self.check(broken)
                self.assertEqual(status, 1, report)
                self.assertIn(message, report)


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--groff", default="groff")
    arguments, rest = parser.parse_known_args()
    GROFF = arguments.groff
    unittest.main(argv=[sys.argv[0]] + rest)
