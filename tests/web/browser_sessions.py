#!/usr/bin/env python3
"""Sessions of the programs in the console page, in each of three
browser engines: Chromium, Firefox ESR and WebKitGTK (engines.js).

Each session is typed as a person types it, and the lines of the page's
screen must equal the screen of the native program on a console: what the
console sessions (console_session.py) see the program write before each
wait, with the console's echo of what was typed, the failure report's
address aside; a line longer than the page is wide wraps, so lines are
compared, not rows. The exit code shows in the element exit-code, the page
raises no error, logs nothing and asks for nothing outside its folder, and
a screen reader finds every line of the screen in the accessibility tree,
in a live region that announces it as it appears.

Sessions run on a phone's screen too, at the widths of small phones with a
touch screen and the text sent as a phone's keyboard sends it, and with
answers composed in an input method whose Enter commits them; axe-core
checks the list and each program's page before, during and after a
session. Those need Chromium's own protocol (a phone's screen and keyboard,
compositions, the accessibility tree) and run there alone.

The site is served over http by a plain static server on 127.0.0.1, and
opened from file:// and offline too: offline is the page loaded once over
http, its service worker in control, then the server stopped and the page
loaded again. Each program has a page of its own, <program>.html, and the
older address index.html?program=<program> leads to it. The engine's traps
are met in a site of their own (--trap-site), the trap probe's page, so that
the users' site stays without it.

Each test is named ENGINE.TEST; an engine that is not installed skips its
tests.

    browser_sessions.py --site build/web/site --trap-site build/web/trap-site --web web --test firefox.typed_rootcalc
"""
import argparse
import functools
import gzip
import http.server
import io
import json
import os
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "transcripts"))

import cases_traps  # noqa: E402
from console_session import CONSOLE_STEPS, Failure, Skip, run_listed  # noqa: E402
import failure_report  # noqa: E402
import programs  # noqa: E402
from transcript import wasm_code_location  # noqa: E402

DRIVER = os.path.join(HERE, "drive_page.js")
ENGINES = os.path.join(HERE, "engines.js")
ENGINE_NAMES = ("chromium", "firefox", "webkit")
STOP = "/.stop-server"  # a POST there stops the site's server
# The widths in CSS pixels of the phones that the page is tried on, and the
# height that such a phone shows above its open keyboard, less than a
# session's lines take.
PHONE_WIDTHS = (320, 360, 390)
PHONE_HEIGHT = 300
# A phone whose keyboard opens over the lower part of a taller screen.
TALL_PHONE_HEIGHT = 740
SMALLEST_TEXT = 12  # CSS pixels


def lines_of(screen):
    """The lines that a console shows for these bytes, however wide it is."""
    rows = [""]
    column = 0
    for byte in screen.decode("latin-1"):
        if byte == "\r":
            column = 0
        elif byte == "\n":
            rows.append("")
            column = 0
        else:
            row = rows[-1].ljust(column)
            rows[-1] = row[:column] + byte + row[column + 1:]
            column += 1
    rows = [row.rstrip(" ") for row in rows]
    while rows and rows[-1] == "":
        rows.pop()
    return rows


def echo(typed):
    """What a console shows of a typed line: its characters, and a line end;
    Ctrl-Z as ^Z."""
    return typed.replace(b"\n", b"\r\n").replace(b"\x1a", b"^Z")


def report(failure_class, message):
    return failure_report.report_text(failure_class, "{module}", failure_report.MASK, message)


# (what the program shows before it waits, what is typed), then what it
# shows after the last answer and its exit code: each program's typed
# session and the one that ends in its failure report, from its cases.
SESSIONS = {
    "typed": {name: (steps, b"", 0) for name, steps in CONSOLE_STEPS.items()},
    "failure": {name: (programs.cases(name).FAILURE_STEPS, report(*programs.cases(name).FAILURE), 1)
                for name in programs.NAMES},
}
# The function that holds a failure's reported address, as the module
# names its functions.
RAISED_IN = {name: programs.cases(name).FAILURE_RAISED_IN for name in programs.NAMES}


def actions_for(typed):
    return [{"text": typed.decode("latin-1")}]


def plan_of(program, steps, end, actions=actions_for):
    """The driver's steps, and the rows and exit code expected at the end."""
    shown = b""
    plan = []
    for before, typed in steps:
        shown += before
        plan.append({"screen": lines_of(shown), "actions": actions(typed)})
        shown += echo(typed)
    final = lines_of(shown + end)
    return plan, [row.replace("{module}", program) for row in final]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_POST(self):
        """The driver's stop: the server answers, then stops and closes its
        socket, so that what the page asks for later is refused."""
        if self.path != STOP:
            self.send_error(405)
            return
        self.send_response(204)
        self.end_headers()
        threading.Thread(target=self.server.stop).start()


class Server(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        """A browser that goes away while a file is being sent is no fault
        of the site's or the server's: only other errors are told."""
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)

    def stop(self):
        if not getattr(self, "stopped", False):
            self.stopped = True
            self.shutdown()
            self.server_close()


class CompressingHandler(QuietHandler):
    """Text gzipped for a browser that accepts it, as hosts serve a site:
    each file compressed once, when the server starts, and kept, as a host
    keeps its files compressed (or compresses one once and caches it), so
    that a load does not wait for the server's compressor. A file that
    has changed since is compressed again."""
    COMPRESSED = ("text/", "application/javascript", "image/svg+xml", "application/manifest+json")
    extensions_map = dict(QuietHandler.extensions_map, **{".webmanifest": "application/manifest+json"})

    def send_head(self):
        path = self.translate_path(self.path)
        kind = self.guess_type(path)
        if (not os.path.isfile(path) or not kind.startswith(self.COMPRESSED)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        body = self.server.compressed(path)
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.end_headers()
        return io.BytesIO(body)


class CompressingServer(Server):
    """Keeps the gzipped bytes of each file of the site, by its path, with
    the file's size and time of change when it was read. Every file is
    compressed as the server starts; the handler sends the kept bytes of
    those it serves gzipped."""
    def __init__(self, address, handler, site):
        super().__init__(address, handler)
        self.kept = {}
        for folder, _, names in os.walk(site):
            for name in names:
                self.compressed(os.path.join(folder, name))

    def compressed(self, path):
        # The handler's path and the walk's name one file alike.
        path = os.path.abspath(path)
        stamp = os.stat(path)
        stamp = (stamp.st_size, stamp.st_mtime_ns)
        kept = self.kept.get(path)
        if kept is None or kept[0] != stamp:
            with open(path, "rb") as f:
                kept = self.kept[path] = (stamp, gzip.compress(f.read()))
        return kept[1]


def serve(site, compressed=False):
    """A static server of the site on 127.0.0.1, on a free port: plain, or
    with its text gzipped."""
    handler = functools.partial(CompressingHandler if compressed else QuietHandler, directory=site)
    address = ("127.0.0.1", 0)
    server = CompressingServer(address, handler, site) if compressed else Server(address, handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def drive(options, plan):
    plan = dict(plan, engine=options.engine)
    result = subprocess.run(["node", DRIVER, options.web], input=json.dumps(plan).encode(),
                            capture_output=True, timeout=120)
    if result.returncode != 0:
        raise Failure("the driver failed: %s" % result.stderr.decode(errors="replace")[-2000:])
    return json.loads(result.stdout)


def masked(row):
    """The row with the report's address and the address of the instruction
    in an access violation's message, a 32-bit one in WebAssembly, masked."""
    return failure_report.masked_instruction(failure_report.masked(row), failure_report.ABSOLUTE_ADDRESS_32_BITS)


def check_address(result, script, function):
    """The report's address lies in `function` of the program's module."""
    address = next(address for address in map(failure_report.report_address, result["rows"]) if address)
    where = wasm_code_location(script, int(address, 16))
    if not any(function in name for name in where):
        raise Failure("the report's address %s lies in %s, not in %s" % (address, where, function))


def check(result, final, exit_code):
    if result["problems"]:
        raise Failure("; ".join(result["problems"]) + "\n  screen %r" % result["rows"])
    if [masked(row) for row in result["rows"]] != final:
        raise Failure("the screen differs:\n  expected %r\n  actual   %r" % (final, result["rows"]))
    if result["exitCode"] != exit_code:
        raise Failure("exit code %r, expected %d" % (result["exitCode"], exit_code))
    if not result.get("again"):
        raise Failure("the page does not offer to start the program again")
    # A screen reader has each line of the screen, prompts and results,
    # and announces each as it appears: they lie in a live region (where
    # the engine shows the driver its accessibility tree).
    if result.get("accessible") is None:
        return
    def missing(texts):
        found = masked("\n".join(texts))
        return [row for row in final if row.strip() and row.strip() not in found]
    unheard = missing(result["accessible"])
    if unheard:
        raise Failure("not in the accessibility tree: %r\n  tree %r" % (unheard, result["accessible"]))
    unannounced = missing(result["announced"])
    if unannounced:
        raise Failure("not in a live region, so not announced: %r\n  live regions hold %r"
                      % (unannounced, result["announced"]))


def check_phone(result, width):
    """On a phone: the tap put the keyboard on the field, nothing runs off
    the screen's side, no text is smaller than SMALLEST_TEXT and the field
    is in view at every prompt."""
    if not result.get("tapped"):
        raise Failure("a tap on the console did not put the keyboard on the field")
    layout = result["layout"]
    if layout["innerWidth"] != width or layout["scrollWidth"] > layout["innerWidth"]:
        raise Failure("the page is %(scrollWidth)d px wide on a screen of %(innerWidth)d px" % layout)
    if layout["smallestText"] < SMALLEST_TEXT:
        raise Failure("text of %s px" % layout["smallestText"])
    if layout["fieldOutOfView"]:
        raise Failure("the field is out of view %s" % ", ".join(layout["fieldOutOfView"]))


def check_axe(result):
    found = ["%s: %s" % (look["state"], violation) for look in result["axe"] for violation in look["violations"]]
    if found or not result["axe"]:
        raise Failure("axe-core: %s" % ("; ".join(found) or "did not run"))


def session(options, kind, program, where="http", actions=actions_for, steps=None, end=None, exit_code=None,
            phone=None, axe=False, keyboard_opens_at=None, page=None, no_base64_decoder=False):
    default_steps, default_end, default_exit = SESSIONS[kind][program]
    plan, final = plan_of(program, default_steps if steps is None else steps,
                          default_end if end is None else end, actions)
    page = page or program + ".html"
    exit_code = default_exit if exit_code is None else exit_code
    request = {"steps": plan, "end": final, "axe": axe, "noBase64Decoder": no_base64_decoder}
    if keyboard_opens_at is not None:
        request["phone"] = {"width": phone, "height": TALL_PHONE_HEIGHT, "keyboardOpensAt": keyboard_opens_at,
                            "keyboard": TALL_PHONE_HEIGHT - PHONE_HEIGHT}
    elif phone is not None:
        request["phone"] = {"width": phone, "height": PHONE_HEIGHT}
    if where == "file":
        result = drive(options, dict(request, url="file://" + os.path.abspath(os.path.join(options.site, page))))
    else:
        server = serve(options.site)
        try:
            root = "http://127.0.0.1:%d" % server.server_address[1]
            result = drive(options, dict(request, url=root + "/" + page,
                                         offline=root + STOP if where == "offline" else None))
        finally:
            server.stop()
    check(result, final, exit_code)
    if kind == "failure" and options.symbols:
        # The build's program beside its names: the same bytes as the site's.
        check_address(result, os.path.join(options.symbols, program + ".js"), RAISED_IN[program])
    if phone is not None:
        check_phone(result, phone)
    if axe:
        check_axe(result)


def edited_answer(typed):
    """A wrong digit first, taken back with Backspace."""
    return [{"text": "9"}, {"key": "Backspace"}, {"text": typed.decode("latin-1")}]


def pasted_at_once(options, program, line_end="\n", typed="", steps=None):
    """All the answers pasted at the first prompt, their lines ended with
    `line_end`, after `typed`, the start of the first answer, typed in the
    field: fed line by line, each once and after its prompt, as when typed,
    the typed text in front of the first."""
    steps = steps or CONSOLE_STEPS[program]
    everything = b"".join(answer for _, answer in steps).decode("latin-1")
    assert everything.startswith(typed)
    plan, final = plan_of(program, steps, b"")
    plan = plan[:1]
    plan[0]["actions"] = actions_for(typed.encode("latin-1")) + [
        {"paste": everything[len(typed):].replace("\n", line_end)}]
    server = serve(options.site)
    try:
        url = "http://127.0.0.1:%d/%s.html" % (server.server_address[1], program)
        check(drive(options, {"url": url, "steps": plan, "end": final}), final, 0)
    finally:
        server.stop()


def end_of_input(options, program):
    """Ctrl-D on an empty line ends the input: the program reads what it
    reads at the end, and meets the end again at each question after."""
    steps, end = programs.cases(program).END_OF_INPUT
    session(options, "typed", program, steps=steps, end=end, exit_code=0,
            actions=lambda typed: [{"chord": ["Control", "KeyD"]}])


# The page's own words, in Czech with its diacritics, as the list shows
# them: each program with its words in programs.txt.
LISTED = ["%s: %s" % program for program in programs.PROGRAMS]


def program_list(options, _):
    """The page without a program lists the programs, and axe-core finds
    nothing wrong with it."""
    server = serve(options.site)
    try:
        url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
        result = drive(options, {"url": url, "steps": [], "list": True, "axe": True})
    finally:
        server.stop()
    if result["problems"]:
        raise Failure("; ".join(result["problems"]))
    if result["items"] != LISTED or result["terminal"]:
        raise Failure("the page offers %r, console shown %r" % (result["items"], result["terminal"]))
    check_axe(result)


def keys_then_answer(*keys):
    """Keys pressed before each answer is typed."""
    return lambda typed: [{"key": key} for key in keys] + actions_for(typed)


def ctrl_d_after_text(options, program):
    """Ctrl-D after text sends the text without a line end, and the input
    goes on: an answer typed in two parts with Ctrl-D between them is read
    whole."""
    steps, answer, before = programs.cases(program).CTRL_D_AFTER_TEXT

    def actions(typed):
        if typed != answer:
            return actions_for(typed)
        text = answer.decode("latin-1")
        return [{"text": before}, {"chord": ["Control", "KeyD"]}, {"text": text[len(before):]}]
    session(options, "typed", program, steps=steps, actions=actions)


def ctrl_z_after_text(options, program):
    """Ctrl-Z after text sends the text and byte 26, which ends the input:
    the answer is the text, and what comes after meets the end."""
    steps, end = programs.cases(program).CTRL_Z_AFTER_TEXT

    def actions(typed):
        if not typed.endswith(b"\x1a"):
            return actions_for(typed)
        return [{"text": typed[:-1].decode("latin-1")}, {"chord": ["Control", "KeyZ"]}]
    session(options, "typed", program, steps=steps, end=end, actions=actions)


def phone_session(options, program, width, how):
    """The typed session on a phone's screen, each line sent as its keyboard
    sends it (how: insert or compose)."""
    session(options, "typed", program, phone=width, actions=lambda typed: [{how: typed.decode("latin-1")}])


def composed_then_sent(options, program, order):
    """Each answer composed with an input method, whose Enter commits the
    composition and leaves the line in the field; a second Enter sends it.
    The input method's key goes down while the composition is open, as in
    Chromium and Firefox (order: composing), or after its commit, as in
    Safari (committed)."""
    def actions(typed):
        line = typed.decode("latin-1").rstrip("\n")
        return ([{"compose": line, "imeEnter": order}] if line else []) + [{"key": "Enter"}]
    session(options, "typed", program, actions=actions)


PROBE = cases_traps.PROGRAM


def trap_in_page(options, case):
    """A trap of the engine in the page, which comes back into the host with
    the read that waited for the probe's name: the report of the fault
    table's row on the screen, its address in the function that trapped,
    and exit code 1 in exit-code."""
    failure_class, message = case.report
    message = message.replace("{address}", "XXXXXXXX").replace("{module}", PROBE)
    end = case.stdout + failure_report.report_text(failure_class, PROBE, failure_report.MASK, message)
    plan, final = plan_of(PROBE, [(b"", case.input)], end)
    url = "file://" + os.path.abspath(os.path.join(options.trap_site, PROBE + ".html"))
    result = drive(options, {"url": url, "steps": plan, "end": final})
    check(result, final, case.exit)
    check_address(result, os.path.join(options.trap_site, PROBE + ".js"), case.raised_in)


# The sessions that each try one thing of the page, on the program whose
# cases choose it (PAGE_SESSIONS, and CHROMIUM_SESSIONS for Chromium's own
# below; a program that chooses none has neither), taking what they need of
# that program from the same cases.
ONE_THING = {
    "edited": lambda options, program: session(options, "typed", program, actions=edited_answer),
    "pasted": pasted_at_once,
    # Lines as a Windows clipboard holds them.
    "pasted_crlf": lambda options, program: pasted_at_once(options, program, "\r\n"),
    # A paste into a line begun: the start of the first answer typed, then
    # its rest and the other answers pasted.
    "pasted_after_typed": lambda options, program: pasted_at_once(
        options, program, "\n", *programs.cases(program).PASTED_AFTER_TYPED),
    # A line longer than a read of the program (128 bytes) goes over several
    # reads.
    "long_line": lambda options, program: session(
        options, "typed", program, steps=programs.cases(program).LONG_LINE_STEPS),
    "end_of_input": end_of_input,
    "file": lambda options, program: session(options, "typed", program, where="file"),
    "file_failure": lambda options, program: session(options, "failure", program, where="file"),
    "offline": lambda options, program: session(options, "typed", program, where="offline"),
    # An older address of a program's page, in a bookmark or a link.
    "older_address": lambda options, program: session(
        options, "typed", program, page="index.html?program=" + program),
    "backspace_on_empty_line": lambda options, program: session(
        options, "typed", program, actions=keys_then_answer("Backspace", "Backspace")),
    "ctrl_d_after_text": ctrl_d_after_text,
    "ctrl_z_after_text": ctrl_z_after_text,
}

PAGE_TESTS = {}
for name in programs.NAMES:
    PAGE_TESTS["typed_" + name] = (lambda options, program: session(options, "typed", program), name)
    PAGE_TESTS["failure_" + name] = (lambda options, program: session(options, "failure", program), name)
for name in programs.NAMES:
    for thing in getattr(programs.cases(name), "PAGE_SESSIONS", ()):
        PAGE_TESTS[thing + "_" + name] = (ONE_THING[thing], name)
PAGE_TESTS["program_list"] = (program_list, None)
for case in cases_traps.CASES:
    PAGE_TESTS["trap_" + case.name.replace("-", "_")] = (trap_in_page, case)

# What runs in Chromium alone: what needs its own protocol, a phone's
# screen and keyboard, an input method's composition, and axe-core beside
# the accessibility tree at every step; and a browser from before the
# typed arrays' own base64 decoder, with which the page decodes the
# program's module (the same script in every engine, and one that WebKit's
# driver cannot make: it runs no script before the page's own).
CHROMIUM_ONE_THING = {
    "no_base64_decoder": lambda options, program: session(options, "typed", program, no_base64_decoder=True),
    "phone_360_edited": lambda options, program: session(
        options, "typed", program, phone=360,
        actions=lambda typed: [{"compose": "9"}, {"key": "Backspace"}, {"insert": typed.decode("latin-1")}]),
    # The keyboard opens at a later step of the session, when the field lies
    # below what the screen keeps above the keyboard.
    "phone_390_keyboard_opens": lambda options, program: session(
        options, "typed", program, phone=390, keyboard_opens_at=programs.cases(program).KEYBOARD_OPENS_AT,
        actions=lambda typed: [{"insert": typed.decode("latin-1")}]),
    "ime_enter_composing": lambda options, program: composed_then_sent(options, program, "composing"),
    "ime_enter_committed": lambda options, program: composed_then_sent(options, program, "committed"),
    "phone_320_failure": lambda options, program: session(
        options, "failure", program, phone=320, actions=lambda typed: [{"insert": typed.decode("latin-1")}]),
}

CHROMIUM_TESTS = {}
for name in programs.NAMES:
    CHROMIUM_TESTS["axe_" + name] = (lambda options, program: session(options, "typed", program, axe=True), name)
    CHROMIUM_TESTS["axe_failure_" + name] = (
        lambda options, program: session(options, "failure", program, axe=True), name)
for width in PHONE_WIDTHS:
    for name in programs.NAMES:
        for how in ("insert", "compose"):
            CHROMIUM_TESTS["phone_%d_%s_%s" % (width, how, name)] = (phone_session, name, width, how)
for name in programs.NAMES:
    for thing in getattr(programs.cases(name), "CHROMIUM_SESSIONS", ()):
        CHROMIUM_TESTS[thing + "_" + name] = (CHROMIUM_ONE_THING[thing], name)


# Every test of the page in every engine, and Chromium's own.
TESTS = {engine + "." + name: (engine, function) + tuple(arguments)
         for engine in ENGINE_NAMES for name, (function, *arguments) in PAGE_TESTS.items()}
TESTS.update({"chromium." + name: ("chromium", function) + tuple(arguments)
              for name, (function, *arguments) in CHROMIUM_TESTS.items()})


def run_in_engine(options, engine, arguments):
    if subprocess.run(["node", ENGINES, engine]).returncode != 0:
        raise Skip("%s is not installed" % engine)
    function, *rest = arguments
    options.engine = engine
    function(options, *rest)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=".", help="the site folder (build/web/site)")
    parser.add_argument("--trap-site", default=".", help="the trap probe's site (build/web/trap-site)")
    parser.add_argument("--web", default=".", help="the folder with node_modules (web/)")
    parser.add_argument("--symbols", help="the folder of the programs with their functions' names (build/web/bin), "
                        "to check where a failure's address lies")
    return run_listed(TESTS, parser, run_in_engine)


if __name__ == "__main__":
    sys.exit(main())
