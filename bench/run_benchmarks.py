#!/usr/bin/env python3
"""Runs every benchmark of the bench build and prints one table of ratios.

    cmake --preset bench && cmake --build --preset bench
    python3 bench/run_benchmarks.py [--build build/bench] [--passes 100000]
                                    [--repetitions 5] [--syscalls] [--quick]
                                    [--static-build build/bench-static]

Each row sets our figure beside the alternative's from the same run; the
machine may be shared, so only the ratio is meant to be read. Conversions
are timed in CPU time per value, dialogues in the child's CPU time (user and
system) with the benchmark at the pipes' other ends either waiting in them
or polling them, start-up in wall time from spawn to reaped. Each figure is
the median of the repetitions. With --syscalls the dialogues also run under
strace -c -f, which counts their reads and writes.
--quick runs every benchmark briefly on 1000 passes, as a smoke test.
When the bench-static build is there too (cmake --preset bench-static), its
statically linked programs are measured beside the others; when the
bench-soft build is there (cmake --preset bench-soft), its programs with the
software arithmetic are set beside the x87 unit's. The software arithmetic's
add, multiply, divide and square root are set beside the x87 unit's and,
when the bench build was configured with NUMCONSOLE_SOFTFLOAT_DIR, beside
SoftFloat's.
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "transcripts"))

import programs  # noqa: E402


def run_benchmark(binary, extra, repetitions, min_time, fastest=False):
    """The median of each benchmark of one executable, by name; with
    fastest, the repetition of least CPU time instead, the repetitions of all
    the benchmarks run in a shuffled order, so that a spell of load on a
    shared machine does not fall on one benchmark alone."""
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        command = [binary, "--benchmark_out=" + out.name, "--benchmark_out_format=json",
                   "--benchmark_repetitions=%d" % repetitions,
                   "--benchmark_min_time=%g" % min_time] + extra
        if fastest:
            command.append("--benchmark_enable_random_interleaving=true")
        run = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if run.returncode != 0:
            sys.exit("%s failed:\n%s" % (" ".join(command), run.stderr))
        report = json.load(open(out.name))
    results = {}
    for entry in report["benchmarks"]:
        if entry.get("error_occurred"):
            sys.exit("%s: %s" % (entry["name"], entry.get("error_message", "failed")))
        name = entry.get("run_name", entry["name"])
        name = re.sub(r"/manual_time$", "", name)
        if fastest:
            if entry.get("run_type") == "iteration" and (
                    name not in results or entry["cpu_time"] < results[name]["cpu_time"]):
                results[name] = entry
            continue
        if repetitions > 1 and entry.get("aggregate_name") != "median":
            continue
        results[name] = entry
    return results


def seconds(entry, field):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[entry["time_unit"]]
    return entry[field] * scale


def show_time(value):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6), ("ns", 1e-9)):
        if value >= scale:
            return "%.3g %s" % (value / scale, unit)
    return "%.3g ns" % (value / 1e-9)


# The number text forms beside the C library's: (what, our benchmark, the
# library's benchmark), from number_text_bench.
NUMBER_TEXT_PAIRS = (
    ('FixedText(x, 5, 2) / snprintf "%5.2Lf"', "BM_FixedText_5_2", "BM_Snprintf_5_2Lf"),
    ('FixedText(x, 6, 3) / snprintf "%6.3Lf"', "BM_FixedText_6_3", "BM_Snprintf_6_3Lf"),
    ('RealText(x) / snprintf "%.14Le"', "BM_RealText", "BM_Snprintf_14Le"),
    ("ParseReal / strtold", "BM_ParseReal", "BM_Strtold"),
    ("ParseInteger / strtol", "BM_ParseInteger", "BM_Strtol"),
)


def number_text_rows(numbers, prefix, leave_out=()):
    """The rows of the number text forms from one run of number_text_bench,
    each label after `prefix`, but for those whose label starts with a name
    in `leave_out`."""
    rows = []
    for label, ours, theirs in NUMBER_TEXT_PAIRS:
        if label.startswith(tuple(leave_out)):
            continue
        a = 1.0 / numbers[ours]["items_per_second"]
        b = 1.0 / numbers[theirs]["items_per_second"]
        rows.append((prefix + label + ", per value", show_time(a), show_time(b), "%.2fx faster" % (b / a)))
    return rows


def table(rows):
    header = ("benchmark", "ours", "alternative", "ratio")
    widths = [max(len(str(row[i])) for row in rows + [header]) for i in range(4)]
    line = lambda row: "| " + " | ".join(str(c).ljust(w) for c, w in zip(row, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for row in rows:
        print(line(row))


def bench_of(program):
    """The program's scripted input for the benchmarks (BENCH in its cases),
    or None."""
    return getattr(programs.cases(program), "BENCH", None)


def scripted_input(program, passes):
    """The input that dialogue_bench feeds the program, rebuilt here."""
    bench = bench_of(program)
    if "run" in bench:
        return bench["run"]
    cycle = bench["passes"]
    return "".join(cycle[i % len(cycle)] + (bench["go_on"] if i + 1 < passes else bench["stop"])
                   for i in range(passes)) + "\n"


def count_system_calls(command, data):
    """Reads and writes of a run on pipes, as strace -c -f counts them."""
    with tempfile.NamedTemporaryFile(suffix=".strace") as log:
        process = subprocess.Popen(["strace", "-c", "-f", "-o", log.name] + command,
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        output = []
        reader = threading.Thread(target=lambda: output.append(len(process.stdout.read())))
        reader.start()
        process.stdin.write(data)
        process.stdin.close()
        reader.join()
        process.wait()
        counts = {}
        for line in open(log.name):
            fields = line.split()
            if len(fields) >= 5 and fields[-1] in ("read", "write") and fields[3].isdigit():
                counts[fields[-1]] = int(fields[3])
    return counts.get("read", 0), counts.get("write", 0), output[0]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--passes", type=int, default=100000)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--syscalls", action="store_true")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--static-build", default=os.path.join(ROOT, "build", "bench-static"))
    parser.add_argument("--soft-build", default=os.path.join(ROOT, "build", "bench-soft"))
    options = parser.parse_args()
    if options.quick:
        options.passes = 1000
        options.repetitions = 1
    min_time = 0.01 if options.quick else 0.5
    bin_dir = os.path.join(options.build, "bin")

    numbers = run_benchmark(os.path.join(bin_dir, "number_text_bench"), [],
                            options.repetitions, min_time)
    # The software arithmetic's operations: the fastest of at least seven
    # repetitions each, in a shuffled order.
    operations = run_benchmark(os.path.join(bin_dir, "soft_float_bench"), [],
                               max(options.repetitions, 7), min_time / 5, fastest=True)
    series = run_benchmark(os.path.join(bin_dir, "cos_series_bench"), [],
                           options.repetitions, min_time)
    dialogues = run_benchmark(os.path.join(bin_dir, "dialogue_bench"),
                              ["--passes=%d" % options.passes], options.repetitions,
                              0.01 if options.quick else 0.5)

    # The programs of programs.txt whose dialogues dialogue_bench times: those
    # whose cases give it a scripted input; of those whose passes grow, the
    # first stands for the rest where one is enough.
    measured = [program for program in programs.NAMES if bench_of(program) is not None]
    grows = [program for program in measured if "run" not in bench_of(program)]

    def size_of(program):
        return "one run" if "run" in bench_of(program) else "%d passes" % options.passes

    rows = []
    rows += number_text_rows(numbers, "")

    def per_item(entry):
        return 1.0 / entry["items_per_second"]

    for operation, label in (("Add", "add"), ("Multiply", "multiply"), ("Divide", "divide"),
                             ("SquareRoot", "square root")):
        ours = per_item(operations["BM_" + operation])
        for other, name in (("SoftFloat", "SoftFloat"), ("Unit", "the x87 unit")):
            entry = operations.get("BM_%s_%s" % (operation, other))
            if entry is not None:
                theirs = per_item(entry)
                rows.append(("software %s / %s, per operation (fastest)" % (label, name),
                             show_time(ours), show_time(theirs), "%.2fx the time" % (ours / theirs)))
    for path, label in (("DivideByPowerOfTwo", "quotient by a power of two"), ("Compare", "comparison"),
                        ("ToDouble", "store to a double"), ("FromDouble", "widening of a double")):
        plain = per_item(operations["BM_%s_Plain" % path])
        fast = per_item(operations["BM_%s_Fast" % path])
        rows.append(("software %s, fast path / plain operation (fastest)" % label,
                     show_time(fast), show_time(plain), "%.2fx faster" % (plain / fast)))

    for program in measured:
        entry = dialogues["BM_FileDialogue_" + program]
        size = size_of(program)
        floor = "128-byte floor" + (" with the series" if "floor_series" in bench_of(program) else "")
        rows.append(("%s dialogue on files, %s / %s, CPU" % (program, size, floor),
                     show_time(seconds(entry, "real_time")), show_time(entry["floor_ms"] * 1e-3),
                     "%.2fx the floor" % entry["ratio"]))

    for program in measured:
        entry = dialogues["BM_Dialogue_" + program]
        ours = seconds(entry, "real_time")
        floor = entry["floor_ms"] * 1e-3
        size = size_of(program)
        rows.append(("%s dialogue on a pipe, %s / 128-byte floor, CPU" % (program, size),
                     show_time(ours), show_time(floor), "%.2fx the floor" % entry["ratio"]))
        polled = dialogues.get("BM_PolledDialogue_" + program)
        if polled is not None:
            rows.append(("%s dialogue, %s, partner polling the pipes / floor, CPU"
                         % (program, size), show_time(seconds(polled, "real_time")),
                         show_time(polled["floor_ms"] * 1e-3),
                         "%.2fx the floor" % polled["ratio"]))
        if "floor_series" in bench_of(program):
            # The series and the cosine of every pass, timed in process: the
            # arithmetic that the dialogue cannot leave out.
            arithmetic = 1.0 / series["BM_CosSeries"]["items_per_second"] * options.passes
            rows.append(("%s dialogue less its series arithmetic (%s) / floor"
                         % (program, show_time(arithmetic)), show_time(ours - arithmetic), show_time(floor),
                         "%.2fx the floor" % ((ours - arithmetic) / floor)))

    empty = dialogues["BM_StartUp_empty_static"]
    for program in measured:
        entry = dialogues["BM_StartUp_" + program]
        rows.append(("%s start-up at end of input / empty static program, wall" % program,
                     show_time(seconds(entry, "real_time")), show_time(seconds(empty, "real_time")),
                     "%.2fx" % (entry["real_time"] / empty["real_time"])))
        rows.append(("%s start-up, peak resident set" % program,
                     "%d KiB" % entry["max_rss_KiB"], "%d KiB" % empty["max_rss_KiB"],
                     "%.2fx" % (entry["max_rss_KiB"] / empty["max_rss_KiB"])))
    soft_bin = os.path.join(options.soft_build, "bin")
    if os.path.exists(os.path.join(soft_bin, programs.NAMES[0])):
        # The same dialogues with the software arithmetic, measured by this
        # build's benchmark in turn with this build's programs.
        soft_numbers = run_benchmark(os.path.join(soft_bin, "number_text_bench"), [],
                                     options.repetitions, min_time)
        # ParseInteger computes no real: its row would repeat the one above.
        rows += number_text_rows(soft_numbers, "software ", ("ParseInteger",))
        for medium, name in (("files", "FileDialogue"), ("a pipe", "Dialogue")):
            pattern = "BM_%s_(%s)" % (name, "|".join(measured))
            hardware = run_benchmark(os.path.join(bin_dir, "dialogue_bench"),
                                     ["--passes=%d" % options.passes, "--benchmark_filter=" + pattern],
                                     options.repetitions, 0.01 if options.quick else 0.5)
            software = run_benchmark(os.path.join(bin_dir, "dialogue_bench"),
                                     ["--passes=%d" % options.passes, "--programs=" + soft_bin,
                                      "--benchmark_filter=" + pattern],
                                     options.repetitions, 0.01 if options.quick else 0.5)
            for program in measured:
                key = "BM_%s_%s" % (name, program)
                a = seconds(software[key], "real_time")
                b = seconds(hardware[key], "real_time")
                rows.append(("%s dialogue on %s, software arithmetic / x87 unit, CPU" % (program, medium),
                             show_time(a), show_time(b), "%.2fx" % (a / b)))

    static_bench = os.path.join(options.static_build, "bin", "dialogue_bench")
    if os.path.exists(static_bench):
        linked = run_benchmark(static_bench, ["--passes=%d" % options.passes,
                                              "--benchmark_filter=StartUp|BM_Dialogue_" + grows[0]],
                               options.repetitions, 0.01 if options.quick else 0.5)
        entry = linked["BM_Dialogue_" + grows[0]]
        rows.append(("static %s dialogue, %d passes / 128-byte floor, CPU" % (grows[0], options.passes),
                     show_time(seconds(entry, "real_time")), show_time(entry["floor_ms"] * 1e-3),
                     "%.2fx the floor" % entry["ratio"]))
        empty = linked["BM_StartUp_empty_static"]
        for program in measured:
            entry = linked["BM_StartUp_" + program]
            rows.append(("static %s start-up / empty static program, wall" % program,
                         show_time(seconds(entry, "real_time")),
                         show_time(seconds(empty, "real_time")),
                         "%.2fx" % (entry["real_time"] / empty["real_time"])))
            rows.append(("static %s start-up, peak resident set" % program,
                         "%d KiB" % entry["max_rss_KiB"], "%d KiB" % empty["max_rss_KiB"],
                         "%.2fx" % (entry["max_rss_KiB"] / empty["max_rss_KiB"])))
    table(rows)

    # Where the CPU time of a dialogue goes: the program's own work in user
    # mode, the system calls and the waking of the processes at the pipes'
    # other ends in system mode.
    print()
    print("| dialogue | partner | user | system | floor user | floor system |")
    print("|----------|---------|------|--------|------------|--------------|")
    for name, partner in (("Dialogue", "waiting"), ("PolledDialogue", "polling")):
        for program in measured:
            entry = dialogues.get("BM_%s_%s" % (name, program))
            if entry is None:
                continue
            print("| %s | %s | %s | %s | %s | %s |" % (
                program, partner, show_time(entry["user_ms"] * 1e-3),
                show_time(entry["system_ms"] * 1e-3), show_time(entry["floor_user_ms"] * 1e-3),
                show_time(entry["floor_system_ms"] * 1e-3)))

    if options.syscalls:
        if shutil.which("strace") is None:
            sys.exit("strace is not installed")
        print()
        counts = []
        for program in grows:
            data = scripted_input(program, options.passes).encode()
            reads, writes, output = count_system_calls([os.path.join(bin_dir, program)], data)
            floor = count_system_calls([os.path.join(bin_dir, "byte_floor"), str(len(data)),
                                        str(output)], data)
            counts.append((program, len(data), output, reads, writes, floor[0], floor[1]))
        header = ("program", "input bytes", "output bytes", "reads", "writes",
                  "floor reads", "floor writes", "fewest reads", "fewest writes")
        print("| " + " | ".join(header) + " |")
        print("|" + "|".join("-" * (len(h) + 2) for h in header) + "|")
        for program, size, output, reads, writes, floor_reads, floor_writes in counts:
            # 128-byte pieces: no fewer reads than the input fills, no fewer
            # writes than the output fills.
            print("| %s | %d | %d | %d | %d | %d | %d | %d | %d |" % (
                program, size, output, reads, writes, floor_reads, floor_writes,
                (size + 127) // 128, (output + 127) // 128))


if __name__ == "__main__":
    main()
