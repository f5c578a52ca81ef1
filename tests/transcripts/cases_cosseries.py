"""Transcripts of cosseries, fed from a pipe or a file."""
from cases_common import Case, ctrl_z_everywhere, option_cases, fault, io_error, lines

PROGRAM = "cosseries"

PROMPT = b"Zadej cislo: "
QUESTION = b"Konec??? (k): "


def passes(*results):
    """The output of passes with these result lines, the last question unanswered on the line."""
    return b"".join(PROMPT + lines(result) + QUESTION for result in results)


# (x as typed, result line)
RESULTS = [
    ("1", "x= 1.000 y= 0.540 y1= 0.540"),
    ("0", "x= 0.000 y= 1.000 y1= 1.000"),
    ("0.5", "x= 0.500 y= 0.878 y1= 0.878"),
    ("-2", "x=-2.000 y=-0.416 y1=-0.416"),
    ("10", "x=10.000 y=-0.839 y1=-0.839"),
    # The alternating terms grow to about 1e16 and cancel: only extended
    # intermediates with a double stored after every term give 0.380.
    ("40", "x=40.000 y=-0.667 y1= 0.380"),
    # The largest magnitudes whose series still fits in a double.
    ("713", "x=713.000 y=-0.990 y1= 3.2E+0291"),
    ("-713", "x=-713.000 y=-0.990 y1= 3.2E+0291"),
]

ONE_PASS = passes("x= 1.000 y= 0.540 y1= 0.540")

CASES = [
    Case("result_%s" % x, "the result line for x = %s" % x, ("%s\nk\n\n" % x).encode(), passes(result))
    for x, result in RESULTS
] + [
    Case("answer_%s" % name, "the answer %r ends the loop" % answer, b"1\n" + answer + b"\n\n", ONE_PASS)
    for name, answer in [("k", b"k"), ("konec", b"konec"), ("k123", b"k123")]
] + [
    Case("answer_%s" % name, "the answer %r asks for another number" % answer,
         b"1\n" + answer + b"\n2\nk\n\n", passes("x= 1.000 y= 0.540 y1= 0.540", "x= 2.000 y=-0.416 y1=-0.416"))
    for name, answer in [("upper_k", b"K"), ("upper_konec", b"Konec"), ("ano", b"ano"),
                         ("blank_k", b" k"), ("empty", b"")]
] + [
    Case("two_numbers_on_a_line", "the rest of the line after x is dropped", b"1 2\nk\n\n", ONE_PASS),
    Case("end_of_input_at_number", "x reads as 0, then the empty answer at the end stops", b"",
         passes("x= 0.000 y= 1.000 y1= 1.000")),
    Case("end_of_input_at_answer", "the end of input at the question stops", b"1\n", ONE_PASS),
    Case("end_of_input_after_empty_answer", "an empty line goes on, then the end of input stops",
         b"1\n\n", passes("x= 1.000 y= 0.540 y1= 0.540", "x= 0.000 y= 1.000 y1= 1.000")),
] + [
    # An answer that is not k goes on even when the input ends right after
    # it: one more pass with x read as 0, and only its empty answer stops.
    Case("end_of_input_after_answer_ano%s" % name, "the answer 'ano'%s, then the end of input: one more pass"
         % description, b"1\nano" + end, passes("x= 1.000 y= 0.540 y1= 0.540", "x= 0.000 y= 1.000 y1= 1.000"))
    for name, description, end in [("", " and its line end", b"\n"), ("_no_line_end", " without a line end", b"")]
] + [
    Case("ctrl_z_at_answer", "Ctrl-Z at the question stops", b"1\n\x1ak\n", ONE_PASS),
    Case("refused_number", "a word at the prompt", b"abc\n", PROMPT, **io_error("Invalid numeric input.")),
] + [
    Case("overflow_%s" % name, "the series at x = %s overflows a double" % x, ("%s\nk\n\n" % x).encode(),
         PROMPT, **fault("EOverflow", "Floating point overflow.", raised_in="CosSeries"))
    for name, x in [("714", "714"), ("minus_714", "-714"), ("1e19", "1e19")]
] + [
    Case("number_beyond_double", "1e400 cannot be stored in x", b"1e400\nk\n\n", PROMPT,
         **fault("EOverflow", "Floating point overflow.", raised_in="Dialogue")),
    Case("infinite_x", "the cosine of +Inf is an invalid operation", b"1e5120\nk\n\n", PROMPT,
         **fault("EInvalidOp", "Invalid floating point operation.", raised_in="Dialogue")),
]

CASES += option_cases(PROGRAM)


# What the other runners take of cosseries ----------------------------------

# The one transcript that the packages' checks run on the unpacked program.
PACKAGE_CASE = "result_40"

# A session on a console: (the text on the screen before the program waits,
# what the user types).
CONSOLE_STEPS = [
    (PROMPT, b"1\n"),
    (lines("x= 1.000 y= 0.540 y1= 0.540") + QUESTION, b"k\n"),
    (b"", b"\n"),
]
# The same session from a pipe: (input, output).
PIPE_SESSION = (b"1\nk\n\n", ONE_PASS)
# A session that ends with a failure report: the steps, the failure's class
# and message, and the function that holds its reported address.
FAILURE_STEPS = [(PROMPT, b"714\n")]
FAILURE = ("EOverflow", "Floating point overflow.")
FAILURE_RAISED_IN = "CosSeries"

# The page's sessions that try one thing each on cosseries, in every engine
# and in Chromium alone (tests/web/browser_sessions.py), and what they take.
PAGE_SESSIONS = ["end_of_input", "offline", "ctrl_d_after_text"]
CHROMIUM_SESSIONS = ["no_base64_decoder"]
# Ctrl-D on an empty line: x reads as 0, and the question and the last wait
# meet the end too: (steps, the rest of the output).
END_OF_INPUT = ([(PROMPT, b"")], lines("x= 0.000 y= 1.000 y1= 1.000") + QUESTION)
# 7, Ctrl-D, then 00 and Enter are read as 700: (steps, the answer, its
# part before the Ctrl-D).
CTRL_D_AFTER_TEXT = ([(PROMPT, b"700\n"), (lines("x=700.000 y=-0.839 y1= 1.2E+0286") + QUESTION, b"k\n"),
                      (b"", b"\n")], b"700\n", "7")

# The odd parents that start cosseries (tests/transcripts/parent_setup.py):
# each test, named with the program's name after it: (the parent, what it
# takes).
PARENT_SETUPS = {
    # The unit's overflow traps with SIGFPE (the software arithmetic raises
    # it without a signal).
    "blocked_signals": ("blocked_signals", b"714\nk\n\n", "EOverflow"),
}

# The session that the fault sweep strikes read by read and write by write
# (tests/sweep/): an answer that is not k, an empty one, then k.
SWEEP_SESSION = "1\nano\n-0.5\n\n2\nk\n\n"

# Sessions of the comparison of two builds (tests/sessions/compare_builds.py):
# picked by hand, and drawn at random from `typed`'s numbers and lines.
HAND_PICKED = [
    "1\nk\n\n", "0\nk\n\n", "0.5\nk\n\n", "-2\nk\n\n", "10\nk\n\n", "40\nk\n\n", "713\nk\n\n", "-713\nk\n\n",
    "714\nk\n\n", "-714\nk\n\n", "1e5120\nk\n\n", "1e400\nk\n\n", "1 2\nk\n\n", "1\nK\n2\nKonec\n3\nk\n\n",
    "", "1\n", "1\n\n", "abc\n", "9.2233720368547758e18\nk\n\n", "1e19\nk\n\n", "1e-310\nk\n\n",
]


def random_session(rng, typed):
    parts = []
    for _ in range(rng.randint(1, 8)):
        parts.append(typed.line(rng, typed.real(rng, pool=0.1)))
        parts.append(typed.line(rng, rng.choice(["n", "", "K", "ano", " k", "Konec"])))
    parts.append(typed.line(rng, typed.real(rng)))
    parts.append(typed.line(rng, rng.choice(["k", "konec", "k123"])))
    parts.append("\n")
    return "".join(parts)


# Hostile input (tests/stress/): (name, [(hostile input, the small input it
# must equal)]).
COSINES = b"1\nn\n2\nk\n\n"
STRESS = [
    ("answer_of_10_megabytes", [
        (b"1\n" + b"x" * (10 << 20) + b"\n2\nk\n\n", b"1\nx\n2\nk\n\n"),
        (b"1\nk" + b"x" * (10 << 20) + b"\n\n", b"1\nk\n\n"),
        # The line never ends: the end of input ends the answer and the program.
        (b"1\n" + b"x" * (10 << 20), b"1\nx"),
    ]),
    ("million_blank_lines", [(b" \n" * 1000000 + COSINES, COSINES)]),
    ("token_of_10000_digits", [(b"9" * 10000 + b"\nk\n", b"9" * 64 + b"\nk\n")]),
    # An answer may hold any byte.
    ("nul_and_high_bytes", [
        (b"1\n\x00k\n2\nk\n\n", b"1\nx\n2\nk\n\n"),
        (b"1\nk\x00\xff\n\n", b"1\nk\n\n"),
        (b"1\n\xe9\xff\n2\nk\n\n", b"1\nx\n2\nk\n\n"),
        (b"1\xb0\n", b"1x\n"),
    ]),
    ("ctrl_z_everywhere", ctrl_z_everywhere(COSINES)),
    ("no_final_line_end", [(b"2\nk", b"2\nk\n\n")]),
    # Inside an answer the CRs are left out.
    ("cr_line_ends", [(b"2\rk\r", b"2\n"), (b"1\nx\ry\rk\r", b"1\nxyk")]),
]

# The dialogue's benchmark (bench/dialogue_bench.cpp): the values in their
# cycle, each answered n to go on, the last k; its floor sums the series of
# the same values.
BENCH_VALUES = ["40", "0.5", "-3.25", "100", "1e-3", "7"]
BENCH = dict(passes=[value + "\n" for value in BENCH_VALUES], go_on="n\n", stop="k\n", floor_series=BENCH_VALUES)
