#!/usr/bin/env python3
"""Lighthouse's mobile audit of each page of the site, in Chromium: the
list and each program's page, served gzipped over http as a host serves a
static site. Accessibility, best practices and SEO must each score 100;
they do not depend on how fast the machine is. Performance does, and is a
figure of the benchmark (bench/web_page_bench.py --lighthouse), never a
test.

Each test is a page of the site, named by its file without .html; without
Chromium or without Lighthouse (web/node_modules) it is skipped. Without
--test, every page of the site is audited; --list names the pages.

    lighthouse_audit.py --site build/web/site --web web --test rootcalc
"""
import argparse
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "transcripts"))
sys.path.insert(0, HERE)

import browser_sessions  # noqa: E402
from console_session import Failure, Skip, run_listed  # noqa: E402

CHROMIUM = "/usr/bin/chromium"
# Chromium as root with no one at the screen, on a closed network: nothing
# fetched of its own accord.
CHROMIUM_FLAGS = ("--headless=new --no-sandbox --disable-gpu --no-first-run --disable-background-networking "
                  "--disable-component-update --disable-sync --disable-default-apps")
HELD = ("accessibility", "best-practices", "seo")


def pages(site):
    return sorted(name[:-len(".html")] for name in os.listdir(site) if name.endswith(".html"))


def audit(site, web, page, categories):
    """Lighthouse's report (its JSON) of one page of the site, served gzipped."""
    cli = os.path.join(web, "node_modules", "lighthouse", "cli", "index.js")
    if not os.path.exists(CHROMIUM):
        raise Skip("no Chromium at %s" % CHROMIUM)
    if not os.path.exists(cli):
        raise Skip("no Lighthouse in %s (npm ci --prefix web)" % web)
    server = browser_sessions.serve(site, compressed=True)
    try:
        url = "http://127.0.0.1:%d/%s.html" % (server.server_address[1], page)
        result = subprocess.run(
            ["node", cli, url, "--output=json", "--output-path=stdout", "--quiet",
             "--only-categories=" + ",".join(categories), "--chrome-flags=" + CHROMIUM_FLAGS],
            capture_output=True, timeout=240, env=dict(os.environ, CHROME_PATH=CHROMIUM))
    finally:
        server.stop()
    if result.returncode != 0:
        raise Failure("Lighthouse failed: %s" % result.stderr.decode(errors="replace")[-2000:])
    report = json.loads(result.stdout)
    if report.get("runtimeError"):
        raise Failure("Lighthouse could not load the page: %s" % report["runtimeError"])
    return report


def shortfalls(report, category):
    """The audits of a category that did not pass, with what they found."""
    found = []
    for reference in report["categories"][category]["auditRefs"]:
        audit = report["audits"][reference["id"]]
        if reference["weight"] > 0 and audit["score"] is not None and audit["score"] < 1:
            items = audit.get("details", {}).get("items", [])
            found.append("%s (%s)%s" % (audit["id"], audit["title"],
                                         ": %s" % json.dumps(items[:3]) if items else ""))
    return found


def check(options, page):
    report = audit(options.site, options.web, page, HELD)
    below = []
    for category in HELD:
        score = report["categories"][category]["score"]
        if score != 1:
            below.append("%s %s: %s" % (category, "none" if score is None else round(score * 100),
                                        "; ".join(shortfalls(report, category)) or "no audit named"))
    if below:
        raise Failure("Lighthouse below 100 on %s.html: %s" % (page, " | ".join(below)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--web", required=True, help="the folder with node_modules (web/)")
    tests = {page: (check, page) for page in pages(parser.parse_known_args()[0].site)}
    return run_listed(tests, parser, lambda options, function, arguments: function(options, *arguments))


if __name__ == "__main__":
    sys.exit(main())
