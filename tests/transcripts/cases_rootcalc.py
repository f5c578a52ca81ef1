"""Transcripts of rootcalc, fed from a pipe or a file."""
from cases_common import Case, ctrl_z_everywhere, option_cases, fault, io_error, lines

PROGRAM = "rootcalc"

TITLE = lines("Program pro vypocet kvadraticke rovnice", "")
CLOSING = lines("Pro ukonceni stisknete 0", "Pro pokracovani libobolne cele cislo")
# With no console echo the three prompts share one line, ended by the empty
# line that precedes the echo of the equation.
PROMPTS = "zadej A: zadej B: zadej C: "
NOT_QUADRATIC = lines("zadej A: Nejedna se o kvadratickou rovnici...zadejte znovu", "") + CLOSING


def up_to_results(echo):
    return lines(PROMPTS, "Vami zadana rovnice vypada takto: " + echo, "", "", "Vysledek je: ", "")


def solved(echo, *roots):
    return up_to_results(echo) + lines(*roots, "") + CLOSING


ONE_PASS = TITLE + solved(" 1.00 x^2 + -3.00 x +  2.00", "x1=  2.00", "x2=  1.00")

# (A, B, C as typed, echo of the equation, the lines of the roots)
ROOTS = [
    ("1", "-3", "2", " 1.00 x^2 + -3.00 x +  2.00", ["x1=  2.00", "x2=  1.00"]),
    ("-1", "3", "-2", "-1.00 x^2 +  3.00 x + -2.00", ["x1=  1.00", "x2=  2.00"]),
    ("1", "0", "-1", " 1.00 x^2 +  0.00 x + -1.00", ["x1=  1.00", "x2= -1.00"]),
    ("1", "-300", "0", " 1.00 x^2 + -300.00 x +  0.00", ["x1= 300.00", "x2=  0.00"]),
    ("1", "2", "5", " 1.00 x^2 +  2.00 x +  5.00", ["x1= -1.00 + i*( 2.00)", "x2= -1.00 - i*( 2.00)"]),
    ("-1", "2", "-5", "-1.00 x^2 +  2.00 x + -5.00", ["x1=  1.00 + i*(-2.00)", "x2=  1.00 - i*(-2.00)"]),
    ("1", "2", "1", " 1.00 x^2 +  2.00 x +  1.00", ["x1=x2=-1.00000000000000E+0000"]),
    ("1", "-2", "1", " 1.00 x^2 + -2.00 x +  1.00", ["x1=x2= 1.00000000000000E+0000"]),
    ("2", "4", "2", " 2.00 x^2 +  4.00 x +  2.00", ["x1=x2=-1.00000000000000E+0000"]),
    # R is a negative zero: -0 / 2 / 1.
    ("1", "0", "1", " 1.00 x^2 +  0.00 x +  1.00", ["x1= -0.00 + i*( 1.00)", "x2= -0.00 - i*( 1.00)"]),
    # Numbers beyond a double's range but within the extended one: the
    # infinity that 1e5120 reads as is stored without failure.
    ("1", "1", "1e5120", " 1.00 x^2 +  1.00 x +  +Inf", ["x1= -0.50 + i*( +Inf)", "x2= -0.50 - i*( +Inf)"]),
    # 1.7e308 and a subnormal are stored; D = 0 gives a negative-zero root.
    ("1.7e308", "0", "0", " 1.7E+0308 x^2 +  0.00 x +  0.00", ["x1=x2=-0.00000000000000E+0000"]),
    ("1e-310", "0", "0", " 0.00 x^2 +  0.00 x +  0.00", ["x1=x2=-0.00000000000000E+0000"]),
    # A = 2^-513, B = -2^511: R = Q = 2^1023, and R + Q = 2^1024 only fits
    # in the extended format, in which it is written.
    ("3.72917036560010337165e-155", "-6.70390396497129854979e+153", "0",
     " 0.00 x^2 + -6.7E+0153 x +  0.00", ["x1=  1.8E+0308", "x2=  0.00"]),
]

CASES = [
    Case("one_pass", "one pass from a pipe: prompts share a line", b"1\n-3\n2\n0\n\n", ONE_PASS),
    Case("crlf_lines", "lines ended by CR LF read like LF", b"1\r\n-3\r\n2\r\n0\r\n\r\n", ONE_PASS),
    Case("three_numbers_on_a_line", "the rest of the line after A is dropped",
         b"1 2 3\n-3\n2\n0\n\n", ONE_PASS),
    Case("empty_lines_at_prompts", "empty lines and blanks before a number are skipped",
         b"\n\n  \t1\n-3\n\n\n2\n0\n\n", ONE_PASS),
    Case("a_is_zero", "A = 0 typed three ways is refused, no B or C asked",
         b"0\n7\n0.0\n-1\n-0\n0\n\n", TITLE + NOT_QUADRATIC * 3),
    Case("choices_go_on", "any choice but 0 starts a new pass",
         b"0\n-1\n1\n-3\n2\n7\n0\n0\n\n",
         TITLE + NOT_QUADRATIC + solved(" 1.00 x^2 + -3.00 x +  2.00", "x1=  2.00", "x2=  1.00") + NOT_QUADRATIC),
    Case("end_of_input_at_a", "end of input reads A = 0 and the choice 0", b"", TITLE + NOT_QUADRATIC),
    Case("end_of_input_at_b", "end of input reads B = C = 0, then the choice 0", b"1\n",
         TITLE + solved(" 1.00 x^2 +  0.00 x +  0.00", "x1=x2=-0.00000000000000E+0000")),
    Case("end_of_input_at_choice", "end of input at the choice ends normally", b"1\n-3\n2\n",
         ONE_PASS),
    Case("no_line_end_at_the_end", "the last number needs no line end", b"1\n-3\n2\n0", ONE_PASS),
    Case("ctrl_z_ends_input", "Ctrl-Z is the end of input; what follows is never read",
         b"1\n-3\n2\x1a7\n", ONE_PASS),
    Case("refused_a", "a word at the prompt for A", b"abc\n", TITLE + b"zadej A: ",
         **io_error("Invalid numeric input.")),
    Case("refused_b", "a comma at the prompt for B", b"1\n1,5\n", TITLE + b"zadej A: zadej B: ",
         **io_error("Invalid numeric input.")),
    Case("refused_c", "a hexadecimal real at the prompt for C", b"1\n2\n$10\n",
         TITLE + b"zadej A: zadej B: zadej C: ", **io_error("Invalid numeric input.")),
    Case("refused_choice_real", "1.5 as the choice", b"0\n1.5\n", TITLE + NOT_QUADRATIC,
         **io_error("Invalid numeric input.")),
    Case("refused_choice_word", "a letter as the choice", b"0\na\n", TITLE + NOT_QUADRATIC,
         **io_error("Invalid numeric input.")),
]

CASES += [
    Case("roots_%d" % number, "roots of %s x^2 + %s x + %s" % (a, b, c),
         ("%s\n%s\n%s\n0\n\n" % (a, b, c)).encode(), TITLE + solved(echo, *roots))
    for number, (a, b, c, echo, roots) in enumerate(ROOTS, 1)
]

OVERFLOW = ("EOverflow", "Floating point overflow.")
# The WebAssembly programs name their functions, not the ones that the
# compiler inlined: PrintRoots lies inside the dialogue there.
IN_DIALOGUE = dict(raised_in="Dialogue")
CASES += [
    Case("a_beyond_double_%s" % name, "%s cannot be stored in A" % token, token.encode() + b"\n1\n1\n0\n\n",
         TITLE + b"zadej A: ", **fault(*OVERFLOW, raised_in=raised_in))
    for name, token, raised_in in [("1e400", "1e400", "Dialogue"), ("1.8e308", "1.8e308", "Dialogue"),
                                   ("2e4932", "2e4932", None)]
] + [
    Case("discriminant_overflow", "D = B*B - 4AC beyond a double: no root is written",
         b"1\n1e200\n1\n0\n\n", TITLE + up_to_results(" 1.00 x^2 +  1.0E+0200 x +  1.00"),
         **fault(*OVERFLOW, raised_in="PrintRoots"), node=IN_DIALOGUE),
    # 4AC = 4e400 is beyond a double but not beyond the extended format, in
    # which D is formed: the store of D = -4e400 fails. A*C formed as a
    # double would be an infinity, D too, and the roots would be written.
    Case("discriminant_overflow_4ac", "D = -4AC beyond a double with A = C = 1e200 and B = 0",
         b"1e200\n0\n1e200\n0\n\n", TITLE + up_to_results(" 1.0E+0200 x^2 +  0.00 x +  1.0E+0200"),
         **fault(*OVERFLOW, raised_in="PrintRoots"), node=IN_DIALOGUE),
    Case("q_overflow", "Q = S/2/A beyond a double with a tiny A",
         b"1e-300\n1e10\n0\n0\n\n", TITLE + up_to_results(" 0.00 x^2 + 10000000000.00 x +  0.00"),
         **fault(*OVERFLOW, raised_in="PrintRoots"), node=IN_DIALOGUE),
    Case("infinite_a", "A = +Inf: Q is Inf / Inf",
         b"1e5120\n1\n1\n0\n\n", TITLE + up_to_results(" +Inf x^2 +  1.00 x +  1.00"),
         **fault("EInvalidOp", "Invalid floating point operation.", raised_in="PrintRoots"), node=IN_DIALOGUE),
]

# Broken standard streams. node opens /dev/null in place of a standard
# descriptor that the parent closed before the program starts, so a program
# that it runs cannot tell that it has none.
NODE_OPENS_CLOSED_STREAMS = "node puts /dev/null in place of a closed standard descriptor"
CASES += [
    Case("stdout_closed", "no standard output at all", b"1\n", None, stdout_to="closed",
         **io_error("I/O error 105."), not_under_node=NODE_OPENS_CLOSED_STREAMS),
    # Wine passes the full device's error on as the system's disk-full error.
    Case("stdout_full", "every write fails with the device full", b"1\n", None, stdout_to="full",
         **io_error("I/O error 28."), windows=dict(report=("EInOutError", "I/O error 112."))),
    # The failed push before the report takes the place of the first failure.
    # Windows itself reports 232 (the pipe is being closed) here; Wine, the
    # host of the Windows tests, 233 (no process on the other end).
    Case("reader_gone", "the reader of the output pipe has gone", b"0\n0\n\n", None, stdout_to="gone",
         **io_error("I/O error 32.", raised_in="WriteFailureReport"),
         windows=dict(report=("EInOutError", "I/O error 233."))),
    Case("stdin_closed", "no standard input at all", b"", TITLE + b"zadej A: ", stdin_from="closed",
         **io_error("I/O error 104."), not_under_node=NODE_OPENS_CLOSED_STREAMS),
    Case("stdin_unreadable", "a standard input that cannot be read", b"", TITLE + b"zadej A: ",
         stdin_from="directory", **io_error("I/O error 21."),
         not_on_windows="a directory cannot be the standard input of a Windows process"),
    # A Windows pipe reports its writer gone as a broken pipe, the end of input.
    Case("windows_pipe_ends", "the end of a Windows pipe, after a number without a line end",
         b"1\n-3\n2\n0", ONE_PASS, stdin_from="windows_pipe",
         not_on_linux="a pipe's end is a read of no bytes here, as in no_line_end_at_the_end"),
    # A parent may hand on a pipe in the mode that does not wait, whose
    # reader lags: the program waits for room, and every byte arrives.
    Case("windows_nowait_pipe_output", "100 passes into a Windows pipe that does not wait, read slowly",
         b"1\n-3\n2\n1\n" * 99 + b"1\n-3\n2\n0\n\n",
         TITLE + solved(" 1.00 x^2 + -3.00 x +  2.00", "x1=  2.00", "x2=  1.00") * 100,
         stdout_to="windows_nowait_pipe",
         not_on_linux="a mode of Windows pipes; parent.non_blocking_output_slow_reader is the same here"),
]

CASES += option_cases(PROGRAM)


# What the other runners take of rootcalc -----------------------------------

# The one transcript that the packages' checks run on the unpacked program.
PACKAGE_CASE = "one_pass"

# A session on a console: (the text on the screen before the program waits,
# what the user types).
CONSOLE_STEPS = [
    (TITLE + b"zadej A: ", b"1\n"),
    (b"zadej B: ", b"-3\n"),
    (b"zadej C: ", b"2\n"),
    (lines("", "Vami zadana rovnice vypada takto:  1.00 x^2 + -3.00 x +  2.00", "", "", "Vysledek je: ", "",
           "x1=  2.00", "x2=  1.00", "") + CLOSING, b"0\n"),
    (b"", b"\n"),
]
# The same session from a pipe: (input, output).
PIPE_SESSION = (b"1\n-3\n2\n0\n\n", ONE_PASS)
# A session that ends with a failure report: the steps, the failure's class
# and message, and the function that holds its reported address.
FAILURE_STEPS = [(TITLE + b"zadej A: ", b"abc\n")]
FAILURE = ("EInOutError", "Invalid numeric input.")
FAILURE_RAISED_IN = "Dialogue"

# The page's sessions that try one thing each on rootcalc, in every engine
# and in Chromium alone (tests/web/browser_sessions.py), and what they take.
PAGE_SESSIONS = ["edited", "pasted", "pasted_crlf", "pasted_after_typed", "long_line", "file",
                 "backspace_on_empty_line", "ctrl_z_after_text"]
CHROMIUM_SESSIONS = ["phone_360_edited", "phone_390_keyboard_opens", "ime_enter_composing", "ime_enter_committed",
                     "phone_320_failure"]
# 1 typed, then .0 and the other answers pasted: (typed, steps).
PASTED_AFTER_TYPED = ("1", [(CONSOLE_STEPS[0][0], b"1.0\n")] + CONSOLE_STEPS[1:])
# B as -3 across the end of the first read, in a line that ends in the third.
LONG_LINE_STEPS = [step if step[0] != b"zadej B: " else (step[0], b" " * 127 + b"-3" + b" " * 150 + b"\n")
                   for step in CONSOLE_STEPS]
# C is 2 and Ctrl-Z, and the choice meets the end of the input: (steps, the
# rest of the output).
CTRL_Z_AFTER_TEXT = (CONSOLE_STEPS[:2] + [(b"zadej C: ", b"2\x1a")],
                     ONE_PASS[len(TITLE + b"zadej A: zadej B: zadej C: "):])
# The keyboard opens at the last question, the step of the result.
KEYBOARD_OPENS_AT = 3

# The odd parents that start rootcalc (tests/transcripts/parent_setup.py):
# each test, named with the program's name after it: (the parent, what it
# takes).
PARENT_SETUPS = {
    # The unit's overflow traps with SIGFPE (the software arithmetic raises
    # it without a signal).
    "blocked_signals": ("blocked_signals", b"1\n1e200\n1\n0\n\n", "EOverflow"),
    # The module's name, in the report.
    "no_proc": ("no_proc", b"a\n", "EInOutError"),
    "program_removed": ("removed", b"a\n", "EInOutError"),
    "program_replaced": ("replaced", b"1\n1,5\n", "EInOutError"),
    # Two pieces of 128 bytes fit and the third is cut at the limit: the
    # write of its rest fails in the dialogue, and so does the push of what
    # followed before the report, which is the failure reported.
    "file_size_limit_300": ("file_size_limit", b"1\n-3\n2\n1\n1\n-3\n2\n0\n\n", 300, "WriteFailureReport"),
    # 3000 passes, far more than a pipe holds.
    "non_blocking_output_slow_reader": ("slow_reader", b"1\n-3\n2\n1\n" * 2999 + b"1\n-3\n2\n0\n\n"),
}

# The session that the fault sweep strikes read by read and write by write
# (tests/sweep/): real roots, A = 0, complex roots, then 0 and the last
# Enter.
SWEEP_SESSION = "1\n-3\n2\n1\n0\n5\n1\n2\n5\n0\n\n"

# Sessions of the comparison of two builds (tests/sessions/compare_builds.py):
# picked by hand, and drawn at random from `typed`'s numbers and lines.
HAND_PICKED = [
    "1\n-3\n2\n0\n\n", "1\r\n-3\r\n2\r\n0\r\n\r\n", "0\n7\n0.0\n-1\n-0\n0\n\n", "", "1\n", "1\n-3\n2\n",
    "abc\n", "1\n1,5\n", "1\n2\n$10\n", "0\n1.5\n", "1\n1e200\n1\n0\n\n", "1e-300\n1e10\n0\n0\n\n",
    "1e5120\n1\n1\n0\n\n", "1\n1\n1e5120\n0\n\n", "1e400\n1\n1\n0\n\n", "1.8e308\n", "2e4932\n",
    "1\n0\n1\n0\n\n", "2\n4\n2\n0\n\n", "1\n2\n1\n0\n\n", "-1\n2\n-5\n0\n\n", "1.7e308\n0\n0\n0\n\n",
    "3.72917036560010337165e-155\n-6.70390396497129854979e+153\n0\n0\n\n", "1\n-3\n2\x1a7\n",
]


def random_session(rng, typed):
    parts = []
    for _ in range(rng.randint(1, 6)):
        parts.append(typed.line(rng, typed.real(rng)))
        parts.append(typed.line(rng, typed.real(rng)))
        parts.append(typed.line(rng, typed.real(rng)))
        parts.append(typed.line(rng, typed.integer(rng) if rng.random() < 0.3 else "1"))
    parts.append(typed.line(rng, "0"))
    parts.append("\n")
    return "".join(parts)


# Hostile input (tests/stress/): (name, [(hostile input, the small input it
# must equal)]).
ROOTS = b"1\n-3\n2\n0\n\n"
STRESS = [
    ("million_blank_lines", [
        (b"\n" * 1000000 + ROOTS, ROOTS),
        (b"\r\n" * 1000000 + ROOTS, ROOTS),
    ]),
    # A real's token is cut after 64 bytes; the rest of its line is dropped.
    ("token_of_10000_digits", [
        (b"1" + b"0" * 9999 + b"\n-3\n2\n0\n\n", b"1" + b"0" * 63 + b"\n-3\n2\n0\n\n"),
        (b"1\n-3\n0." + b"0" * 9997 + b"1\n0\n\n", b"1\n-3\n0\n0\n\n"),
    ]),
    ("nul_and_high_bytes", [
        (b"\x001\x002\n-3\n2\n0\n\n", ROOTS),
        (b"1\n-3\xe9\n", b"1\n-3x\n"),
        (b"\xff\n", b"x\n"),
    ]),
    ("ctrl_z_everywhere", ctrl_z_everywhere(ROOTS)),
    ("no_final_line_end", [(b"1\n-3\n2\n0", ROOTS)]),
    ("cr_line_ends", [(b"1\r-3\r2\r0\r\r", b"1\n")]),
]

# The dialogue's benchmark (bench/dialogue_bench.cpp): every pass solves one
# equation of a cycle that reaches all three kinds of roots, then answers 1
# to go on; the last pass answers 0.
BENCH = dict(passes=[
    "1\n-3\n2\n",           # two real roots
    "1\n2\n1\n",            # a double root
    "1\n2\n5\n",            # two complex roots
    "2.5\n-7.25\n1.125\n",  # two real roots, with decimals
    "-0.5\n3\n12.75\n",     # two real roots of a negative A
    "4\n4\n1\n",            # a double root
], go_on="1\n", stop="0\n")
