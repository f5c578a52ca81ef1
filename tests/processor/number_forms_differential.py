#!/usr/bin/env python3
"""FixedText, RealText and ParseReal with the x87 unit and with the software
arithmetic, case by case: both number_forms_dump programs run on one seed,
and every chunk of their results must hash alike. For a chunk that differs,
its cases are printed side by side.

    number_forms_differential.py --bin DIR [--seed N] [--count N]
"""
import argparse
import os
import subprocess
import sys


def dump(program, seed, count, *case_range):
    command = [program, str(seed), str(count)] + [str(n) for n in case_range]
    return subprocess.run(command, capture_output=True, text=True, check=True).stdout.splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True, help="folder of number_forms_dump_x87 and _soft")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=1000000, help="cases of each form")
    args = parser.parse_args()
    programs = [os.path.join(args.bin, "number_forms_dump_" + name) for name in ("x87", "soft")]
    hashes = [dump(program, args.seed, args.count) for program in programs]
    if len(hashes[0]) != len(hashes[1]):
        print("the two programs give %d and %d chunks" % (len(hashes[0]), len(hashes[1])))
        return 1
    different = [(x87, soft) for x87, soft in zip(*hashes) if x87 != soft]
    for x87, soft in different[:3]:
        form, first = x87.split()[:2]
        cases = [dump(program, args.seed, args.count, first, int(first) + 9999) for program in programs]
        shown = 0
        for unit_line, soft_line in zip(*cases):
            if unit_line != soft_line and unit_line.startswith(form) and shown < 5:
                print("x87:  " + unit_line + "\nsoft: " + soft_line)
                shown += 1
    print("%d cases of each form, seed %d: %d of %d chunks differ" %
          (args.count, args.seed, len(different), len(hashes[0])))
    return 1 if different else 0


if __name__ == "__main__":
    sys.exit(main())
