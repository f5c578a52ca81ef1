#!/usr/bin/env python3
"""The figures of the web build (docs/performance.md, "In a web browser").

- What a browser downloads for one program, gzipped (gzip -9): its page,
  which holds the console and the program.
- The time from the start of the navigation to the first prompt on the
  screen, in headless Chromium, over http from a static server on this
  machine that keeps the site's text gzipped, as hosts do (each file
  compressed once, as the server starts), by the page's own clock
  (tests/web/drive_page.js); beside it the same time for a static page
  that shows the same first screen (the program's page with the prompt
  written into it, no script), the two loaded in turn, a fresh browser for
  each load. The browser has started before the page is opened, as a
  person's has: the load waits --settle milliseconds after the browser's
  start (1500 by default; 0 opens the page while the browser is still
  starting, and the two share the machine). With --busy, the same again
  with a process spinning on each core.
- One pass of cosseries with x = 700: in the page, from the Enter after 700
  going down to the result line on the screen, by the page's clock; under
  node and natively as the average of 1,000 passes on a pipe, less the run
  of one pass (start-up and end).
- With --lighthouse, Lighthouse's mobile audit of each page of the site,
  served gzipped (tests/web/lighthouse_audit.py): its performance score
  and total blocking time.
- With --tasks, where the main thread's time goes as each program's page
  loads, from Chromium's trace (bench/page_tasks.js): the longest run of
  the page's script and its parts, and the page's tasks over 3 ms.

    bench/web_page_bench.py --site build/web/site --web web \\
        --native build/default/bin --native build/soft/bin --node build/web/bin

Each figure is the median of --runs runs (default 5).
"""
import argparse
import gzip
import json
import multiprocessing
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "transcripts"))

import browser_sessions  # noqa: E402
from cases_common import lines  # noqa: E402
import lighthouse_audit  # noqa: E402
import programs  # noqa: E402

FIRST_SCREEN = b"Zadej cislo: "
PASSES = 1000


def download(site, program):
    """The program's page, which holds all that shows it, gzipped."""
    with open(os.path.join(site, program + ".html"), "rb") as f:
        return len(gzip.compress(f.read(), 9))


def static_page(site, folder):
    """cosseries's page as it stands at its first prompt, written out with
    no script and no module: static.html in `folder`, beside the icon that
    it names."""
    with open(os.path.join(site, "cosseries.html"), encoding="utf-8") as f:
        page = f.read()
    page = re.sub(r'<script[^>]*>.*?</script>\n', "", page, flags=re.S)
    page = page.replace('role="log" aria-label="Výstup programu"></span>',
                        'role="log" aria-label="Výstup programu">%s</span>' % FIRST_SCREEN.decode("latin-1"))
    if FIRST_SCREEN.decode("latin-1") not in page or "<script" in page:
        raise SystemExit("the page has changed: the static page cannot be made from it")
    with open(os.path.join(folder, "static.html"), "w", encoding="utf-8") as f:
        f.write(page)
    shutil.copy(os.path.join(site, "icon.png"), folder)


def page_timings(options):
    """(first prompt, one pass of x = 700) in milliseconds, one run."""
    steps = [(FIRST_SCREEN, b"700\n"),
             (lines("x=700.000 y=-0.839 y1= 1.2E+0286") + b"Konec??? (k): ", b"k\n"), (b"", b"\n")]
    plan, _ = browser_sessions.plan_of("cosseries", steps, b"")
    server = browser_sessions.serve(options.site, compressed=True)
    try:
        url = "http://127.0.0.1:%d/cosseries.html" % server.server_address[1]
        result = browser_sessions.drive(options, {"url": url, "steps": plan, "settle": options.settle})
    finally:
        server.stop()
    if result["problems"]:
        raise SystemExit("the page failed: %s" % result["problems"])
    # The page's clock counts in tenths of a millisecond.
    return round(result["shownAt"][0], 1), round(result["shownAt"][1] - result["typedAt"][0], 1)


def static_timing(options, folder):
    """When the static page's first screen showed, in milliseconds."""
    plan, _ = browser_sessions.plan_of("cosseries", [(FIRST_SCREEN, b"")], b"")
    server = browser_sessions.serve(folder, compressed=True)
    try:
        url = "http://127.0.0.1:%d/static.html" % server.server_address[1]
        result = browser_sessions.drive(options, {"url": url, "steps": plan, "firstScreen": True,
                                                  "settle": options.settle})
    finally:
        server.stop()
    if result["problems"] or result["shownAt"][0] is None:
        raise SystemExit("the static page failed: %s" % result["problems"])
    return round(result["shownAt"][0], 1)


def run_time(command, session):
    start = time.perf_counter()
    subprocess.run(command, input=session, stdout=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start


def per_pass(command):
    """Milliseconds a pass of x = 700, from 1,000 passes less one."""
    many = b"700\nn\n" * (PASSES - 1) + b"700\nk\n\n"
    one = b"700\nk\n\n"
    return (run_time(command, many) - run_time(command, one)) / (PASSES - 1) * 1000


def first_prompts(options):
    """The page's and the static page's first screen, the two in turn, so
    that a spell of a busy machine falls on both; and the page's pass."""
    timings = []
    static = []
    with tempfile.TemporaryDirectory() as folder:
        static_page(options.site, folder)
        for _ in range(options.runs):
            timings.append(page_timings(options))
            static.append(static_timing(options, folder))
    return timings, static


def spin():
    while True:
        pass


def report_first_prompts(label, timings, static):
    first = statistics.median(t[0] for t in timings)
    print("%spage, first prompt: %.1f ms (runs: %s)" % (label, first, [t[0] for t in timings]))
    print("%sstatic page, the same first screen: %.1f ms (runs: %s)" % (label, statistics.median(static), static))
    print("%sfirst prompt against the static page: %.2fx" % (label, first / statistics.median(static)))


def lighthouse(options):
    """Lighthouse's mobile performance score and total blocking time of
    each page, served gzipped, medians of --runs audits."""
    for page in lighthouse_audit.pages(options.site):
        scores = []
        blocking = []
        for _ in range(options.runs):
            report = lighthouse_audit.audit(options.site, options.web, page, ["performance"])
            scores.append(round(report["categories"]["performance"]["score"] * 100))
            blocking.append(round(report["audits"]["total-blocking-time"]["numericValue"]))
        print("Lighthouse, %s.html: performance %d (runs: %s), total blocking time %d ms (runs: %s)" % (
            page, statistics.median(scores), scores, statistics.median(blocking), blocking))


def page_tasks(options, program):
    """The trace's summary of one load of the program's page."""
    server = browser_sessions.serve(options.site, compressed=True)
    try:
        url = "http://127.0.0.1:%d/%s.html" % (server.server_address[1], program)
        result = subprocess.run(["node", os.path.join(HERE, "page_tasks.js"), options.web, url, str(options.settle)],
                                capture_output=True, timeout=120, check=True)
    finally:
        server.stop()
    return json.loads(result.stdout)


def tasks(options):
    """Medians of --runs traced loads of each program's page."""
    for program in programs.NAMES:
        loads = [page_tasks(options, program) for _ in range(options.runs)]
        scripts = [load["script"] for load in loads]
        parts = []
        for i, part in enumerate(scripts[0]["parts"]):
            ms = statistics.median(s["parts"][i]["ms"] for s in scripts)
            count = statistics.median(s["parts"][i]["count"] for s in scripts)
            parts.append("%s %.1f ms" % (part["kind"], ms) if count <= 1 else
                         "%s %.1f ms (%d)" % (part["kind"], ms, count))
        print("traced, %s.html, the script's run: %.1f ms; %s" % (
            program, statistics.median(s["duration"] for s in scripts), "; ".join(parts)))
        # The load whose script's run is the median's, with all its tasks.
        middle = sorted(loads, key=lambda load: load["script"]["duration"])[len(loads) // 2]
        print("traced, %s.html, tasks over 3 ms of a middle load: %s" % (program, ", ".join(
            "%.1f ms %s at %.0f" % (task["duration"], task["main"], task["at"]) for task in middle["tasks"])))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--web", required=True, help="the folder with node_modules (web/)")
    # The page's figures are Chromium's.
    parser.set_defaults(engine="chromium")
    parser.add_argument("--native", action="append", default=[], help="a folder of native programs (repeatable)")
    parser.add_argument("--node", help="the folder of the programs for node (build/web/bin)")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--settle", type=int, default=1500,
                        help="milliseconds between the browser's start and the page's load")
    parser.add_argument("--busy", action="store_true",
                        help="the first prompts again with a process spinning on each core")
    parser.add_argument("--lighthouse", action="store_true",
                        help="Lighthouse's performance score and blocking time of each page")
    parser.add_argument("--tasks", action="store_true",
                        help="the main thread's tasks as each program's page loads, from Chromium's trace")
    options = parser.parse_args()

    for program in programs.NAMES:
        print("download, gzipped, %s.html: %.1f KB" % (program, download(options.site, program) / 1000))

    timings, static = first_prompts(options)
    report_first_prompts("", timings, static)
    print("page, one pass of cosseries at x = 700: %.1f ms (runs: %s)" % (
        statistics.median(t[1] for t in timings), [t[1] for t in timings]))
    if options.busy:
        spinners = [multiprocessing.Process(target=spin, daemon=True) for _ in range(os.cpu_count() or 1)]
        for spinner in spinners:
            spinner.start()
        try:
            busy_timings, busy_static = first_prompts(options)
        finally:
            for spinner in spinners:
                spinner.terminate()
        report_first_prompts("busy machine, ", busy_timings, busy_static)
    if options.lighthouse:
        lighthouse(options)
    if options.tasks:
        tasks(options)
    commands = [("native " + folder, [os.path.join(folder, "cosseries")]) for folder in options.native]
    if options.node:
        commands.append(("node " + options.node, ["node", os.path.join(options.node, "cosseries.js")]))
    for name, command in commands:
        passes = [per_pass(command) for _ in range(options.runs)]
        print("%s, one pass of cosseries at x = 700: %.3f ms" % (name, statistics.median(passes)))


if __name__ == "__main__":
    main()
