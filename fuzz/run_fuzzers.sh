#!/usr/bin/env bash
# Fuzzes every harness of the fuzz build for a while, one after the other,
# starting from the seed corpus under tests/fuzz_corpus/. Any finding (a
# crash, a sanitizer report, a broken property, a timeout or a leak) stops
# the run with a failure and leaves the input that caused it in the
# findings folder.
#
#   fuzz/run_fuzzers.sh [seconds per harness] [harness ...]
#
# Inputs that reach new code are kept in build/fuzz/corpus/<harness>/, so a
# later run goes on from there; the seed corpus itself is never changed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  # The number text forms, each program's dialogue (programs.txt), the
  # software arithmetic.
  harnesses=(parse_real parse_integer fixed_text real_text)
  for program in $(python3 tests/transcripts/programs.py); do
    harnesses+=("${program}_dialogue")
  done
  harnesses+=(soft_float)
fi

bin=build/fuzz/bin
findings=build/fuzz/findings
mkdir -p "$findings"
failed=()
for harness in "${harnesses[@]}"; do
  corpus=build/fuzz/corpus/$harness
  mkdir -p "$corpus"
  log=build/fuzz/$harness.log
  # Longer inputs than a harness reads only waste runs.
  case $harness in
    parse_real | parse_integer) max_len=64 ;;
    fixed_text) max_len=15 ;;
    real_text) max_len=10 ;;
    soft_float) max_len=30 ;;
    *) max_len=4096 ;;
  esac
  echo "== $harness: $seconds s"
  if "$bin/${harness}_fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$findings/$harness-" "$corpus" "tests/fuzz_corpus/$harness" > "$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^Done" "$log" | tail -2
  else
    failed+=("$harness")
    echo "finding in $harness:"
    tail -n 60 "$log"
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "findings in: ${failed[*]} (inputs in $findings)"
  exit 1
fi
