#!/usr/bin/env bash
# Line and branch coverage of the run time and the programs over the whole
# test suite: the coverage build (preset "coverage", gcc's --coverage), its
# counts set to zero, every test run once, then gcovr's tables of lines and
# branches for console/ and the folder of each program of programs.txt,
# file by file, and its summary. The programs' own processes are counted: the
# system's exit writes their counts before it ends them.
#
#   tests/coverage.sh            build, test and report
#   tests/coverage.sh --report   the report of the last run only
#
# Needs gcovr (Debian: apt-get install gcovr). The figures are for reading
# what no test runs (docs/testing.md); there is no threshold.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/coverage

if [ "${1:-}" != --report ]; then
  cmake --preset coverage
  cmake --build --preset coverage
  find "$build" -name '*.gcda' -delete
  # A test that fails is shown, and the figures are still printed; the
  # script's status is the tests'.
  status=0
  ctest --preset coverage || status=$?
else
  status=0
fi

# Branches that only a thrown exception takes, and those that the compiler
# knows to be unreachable, are not the code's own.
options=(--root . --object-directory "$build" --exclude-throw-branches --exclude-unreachable-branches
  --filter 'console/' -j 2)
for program in $(python3 tests/transcripts/programs.py); do
  options+=(--filter "$program/")
done
gcovr "${options[@]}" --txt
gcovr "${options[@]}" --txt --branches --print-summary
exit $status
