#!/usr/bin/env bash
# measure_test.sh CASE SOURCE_DIR BUILD_DIR
#
# scripts/measure.sh on the build folder of the tests (already built: the
# script's own build is then a no-op), without its soak run (the soak test runs
# that program itself). Every figure of the README's performance table is looked
# for in what it prints; nothing is asserted about the figures' values.
#
#   runs          every step runs: status 0 and every figure printed
#   failing-step  valgrind fails (a stand-in on PATH): the script names step 1 as
#                 failed and ends with status 1, after the other steps have
#                 printed their figures
set -uo pipefail
case_name="${1:?case}"
source_dir="${2:?source dir}"
build_dir="${3:?build dir}"

work="$(mktemp -d "${TMPDIR:-/tmp}/vorlith-measure-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

path="$PATH"
if [[ "$case_name" == failing-step ]]; then
  mkdir "$work/stand-ins"
  printf '#!/bin/sh\necho "valgrind stand-in: failing on purpose" >&2\nexit 3\n' >"$work/stand-ins/valgrind"
  chmod +x "$work/stand-ins/valgrind"
  path="$work/stand-ins:$PATH"
fi

# From the repository's folder, as the README runs it.
(cd "$source_dir" && PATH="$path" VORLITH_BUILD_DIR="$build_dir" VORLITH_MEASURE_SOAK=0 \
  bash scripts/measure.sh) >"$work/out.txt" 2>&1
status=$?
cat "$work/out.txt"
echo "---- measure.sh ended with status $status"

# expect_line REGEX WHAT: a line of the output matches.
expect_line() { grep -Eq -- "$1" "$work/out.txt" || fail "no line for $2 (/$1/)"; }

# The figures of steps 2, 3 and 5, printed in both cases.
expect_line '^ratio of the platform frame to the raw SDL frame, drawn in turn in each iteration: [0-9]+\.[0-9]+$' "the ratio"
expect_line '^benchmarked apart \(measurements\): the platform frame [0-9.]+ ms, the raw SDL frame [0-9.]+ ms$' "the two frames apart"
expect_line '^from starting the process: median [0-9]+\.[0-9]+ ms of 7 runs' "the start-up median"
expect_line '^from main\(\), last run, ms: [0-9.]+$' "the start-up from main()"
expect_line '^title screen, 5 s of wall time: [0-9.]+ s of CPU \([0-9]+% of one core\): the program [0-9.]+ s, the software GL renderer [0-9.]+ s$' "the real window's CPU"
expect_line '^machine: .*[0-9]+ cores' "the machine"

case "$case_name" in
  runs)
    ((status == 0)) || fail "status $status, not 0"
    expect_line '^Play, game logic: [0-9,]+ instructions per frame \(game code [0-9,]+, maths library [0-9,]+\)$' "the logic's instructions"
    expect_line '^Play with the platform calls it makes \(drawing only logged\): [0-9,]+ instructions per frame$' "the instructions with the platform calls"
    expect_line '^Play, logic alone, timed: [0-9.]+ us a frame' "the logic's time"
    expect_line '^measure.sh: every step ran$' "the closing line"
    if grep -q 'FAILED' "$work/out.txt"; then fail "a step failed"; fi
    ;;
  failing-step)
    ((status == 1)) || fail "status $status, not 1"
    expect_line '^!! step 1 FAILED: bench_game --callgrind-frames under callgrind ended with status 3$' "step 1's failure, when it happens"
    expect_line '^measure.sh: FAILED steps:$' "the list of failed steps"
    expect_line '^  1 \(bench_game --callgrind-frames under callgrind ended with status 3\)$' "step 1 in the list"
    if grep -Eq '^(!! step [2-5]|  [2-5] \()' "$work/out.txt"; then fail "a step other than 1 failed"; fi
    ;;
  *)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

((failures == 0)) || exit 1
echo "PASS: $case_name"
