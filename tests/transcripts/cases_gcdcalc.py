"""Transcripts of gcdcalc, fed from a pipe or a file."""
from cases_common import Case, ctrl_z_everywhere, option_cases, fault, io_error, lines

PROGRAM = "gcdcalc"

PROMPTS = b"zadej M:zadej N:"

# (M, N, lines written)
RESULTS = [
    ("4", "-6", ["-2", "0"]),
    ("4", "6", ["2", "0"]),
    ("6", "4", ["2", "0"]),
    ("-4", "6", ["2", "0"]),
    ("-12", "-18", ["-6", "0"]),
    ("12", "18", ["6", "0"]),
    ("7", "0", ["7", "0"]),
    ("-7", "0", ["-7", "0"]),
    ("0", "7", ["7", "7", "0"]),
    ("0", "-5", ["-5", "-5", "0"]),
    ("0", "0", ["0", "0", "0"]),
    ("1", "-2147483648", ["1", "0"]),
    ("-2147483648", "5", ["-1", "0"]),
    ("$FF", "0x0F", ["15", "0"]),
]

CASES = [
    Case("gcd_%s_%s" % (m.replace("-", "minus_").replace("$", "hex_"), n.replace("-", "minus_")),
         "M = %s, N = %s" % (m, n), ("%s\n%s\n\n" % (m, n)).encode(), PROMPTS + lines(*written))
    for m, n, written in RESULTS
] + [
    Case("overflow_%s" % name, "-2147483648 by -1 in step %s" % step, ("%s\n%s\n\n" % (m, n)).encode(),
         PROMPTS, **fault("EIntOverflow", "Integer overflow.", raised_in="Dialogue"))
    for name, m, n, step in [("first_step", "-1", "-2147483648", 1), ("second_step", "-2147483648", "-1", 2)]
] + [
    Case("refused_%s" % name, "%s at the prompt for M" % token, token.encode() + b"\n5\n\n", b"zadej M:",
         **io_error("Invalid numeric input."))
    for name, token in [("point", "1.5"), ("word", "abc"), ("too_large", "2147483648")]
] + [
    Case("refused_at_n", "a word at the prompt for N", b"4\nsix\n\n", PROMPTS, **io_error("Invalid numeric input.")),
    # All 25 bytes wait for the end, where their write fails: a program whose
    # output was lost does not end as if it had succeeded.
    Case("reader_gone", "the reader has gone before the output is written", b"4\n6\n\n", None,
         stdout_to="gone", **io_error("I/O error 32.", raised_in="RunProgram"),
         windows=dict(report=("EInOutError", "I/O error 233."))),  # Wine's number; Windows says 232
    Case("end_of_input", "M = N = 0 at the end of input: three lines of 0", b"", PROMPTS + lines("0", "0", "0")),
    Case("long_integer_token", "32 characters make a token; the rest of the line is dropped",
         b"0" * 31 + b"12\n6\n\n", PROMPTS + lines("1", "0")),
    # A parent may hand on a pipe in the mode that does not wait, whose
    # writer lags: the program waits for its numbers.
    Case("windows_nowait_pipe_input", "the numbers come late through a Windows pipe that does not wait",
         b"4\n-6\n\n", PROMPTS + lines("-2", "0"), stdin_from="windows_nowait_pipe",
         not_on_linux="a mode of Windows pipes; parent.non_blocking_input_slow_writer is the same here"),
]

CASES += option_cases(PROGRAM)


# What the other runners take of gcdcalc ------------------------------------

# The one transcript that the packages' checks run on the unpacked program.
PACKAGE_CASE = "gcd_4_minus_6"

# A session on a console: (the text on the screen before the program waits,
# what the user types).
CONSOLE_STEPS = [
    (PROMPTS[:8], b"4\n"),
    (PROMPTS[8:], b"-6\n"),
    (lines("-2", "0"), b"\n"),
]
# The same session from a pipe: (input, output).
PIPE_SESSION = (b"4\n-6\n\n", PROMPTS + lines("-2", "0"))
# A session that ends with a failure report: the steps, the failure's class
# and message, and the function that holds its reported address.
FAILURE_STEPS = [(PROMPTS[:8], b"-1\n"), (PROMPTS[8:], b"-2147483648\n")]
FAILURE = ("EIntOverflow", "Integer overflow.")
FAILURE_RAISED_IN = "Dialogue"

# The page's sessions that try one thing each on gcdcalc
# (tests/web/browser_sessions.py).
PAGE_SESSIONS = ["file_failure", "older_address"]

# The odd parents that start gcdcalc (tests/transcripts/parent_setup.py):
# each test, named with the program's name after it: (the parent, what it
# takes).
PARENT_SETUPS = {
    # All 25 bytes wait for the end of the dialogue, whose write fails.
    "file_size_limit_0": ("file_size_limit", b"4\n6\n\n", 0, "RunProgram"),
    # The pipe session, its first line and then the rest.
    "non_blocking_input_slow_writer": ("slow_writer",),
}

# The session that the fault sweep strikes read by read and write by write
# (tests/sweep/).
SWEEP_SESSION = "12\n-18\n\n"

# Sessions of the comparison of two builds (tests/sessions/compare_builds.py):
# picked by hand, and drawn at random from `typed`'s numbers and lines.
HAND_PICKED = [
    "4\n-6\n\n", "4\n6\n\n", "6\n4\n\n", "-4\n6\n\n", "-12\n-18\n\n", "0\n7\n\n", "0\n-5\n\n", "0\n0\n\n", "",
    "7\n0\n\n", "1\n-2147483648\n\n", "-2147483648\n5\n\n", "-1\n-2147483648\n\n", "-2147483648\n-1\n\n",
    "1836311903\n1134903170\n\n", "1.5\n", "$FFFFFFFF\n$80000000\n\n",
]


def random_session(rng, typed):
    return typed.line(rng, typed.integer(rng)) + typed.line(rng, typed.integer(rng)) + "\n"


# Hostile input (tests/stress/): (name, [(hostile input, the small input it
# must equal)]).
DIVISORS = b"4\n-6\n\n"
STRESS = [
    ("million_blank_lines", [(b"\n" * 1000000 + DIVISORS, DIVISORS)]),
    # An integer's token is cut after 32 bytes; the rest of its line is
    # dropped.
    ("token_of_10000_digits", [
        (b"1" * 10000 + b"\n6\n\n", b"1" * 32 + b"\n"),
        (b"0" * 10000 + b"\n6\n\n", b"0\n6\n\n"),
    ]),
    ("nul_and_high_bytes", [
        (b"4\x00\x00-7\n-6\x00\n\n", DIVISORS),
        (b"4\n\x80\n", b"4\nx\n"),
    ]),
    ("ctrl_z_everywhere", ctrl_z_everywhere(DIVISORS)),
    ("no_final_line_end", [(b"12\n18", b"12\n18\n\n")]),
    ("cr_line_ends", [(b"12\r18\r", b"12\n")]),
]

# The dialogue's benchmark (bench/dialogue_bench.cpp): two consecutive
# Fibonacci numbers, the longest run of Euclid's loop that 32-bit integers
# allow.
BENCH = dict(run="1836311903\n1134903170\n\n")
