#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test three ways, each
# with compiler warnings as errors (VORLITH_WERROR), so the code stays
# warning-free:
#
#  1. build/       the normal build; ctest over the whole suite: unit and headless
#                  tests, a short run of each benchmark program, the soak runs,
#                  the scripts, and the real-window tests (each of those starts
#                  its own X server and window manager). Then the README's
#                  command blocks that need no display, as they are written
#                  (tests/scripts/readme_commands.sh): its one-test ctest lines
#                  in build/, and the steps of changing a map in build-readme/,
#                  a copy of the source tree whose own build/ is kept for the
#                  next run.
#  2. build-asan/  everything built with AddressSanitizer and
#                  UndefinedBehaviorSanitizer; ctest over the whole suite but the
#                  real-window tests (label e2e). Those drive the very same
#                  programs, whose logic and drawing the headless tests and the
#                  soak runs already cover under the sanitizers; in a real window
#                  the sanitizers would mostly watch the X11 and GL driver
#                  libraries, several times slower and with their own leaks.
#                  Any sanitizer report fails the test that caused it.
#  3. build-fuzz/  clang with libFuzzer: each fuzz target runs its seed corpus
#                  (as a test) and is then fuzzed for a bounded time
#                  (VORLITH_FUZZ_SECONDS, 60 by default), all targets at once.
#
# Exits non-zero when any step fails, after running the others; ends with the
# summary lines of every step.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${VORLITH_JOBS:-$(nproc)}"
fuzz_seconds="${VORLITH_FUZZ_SECONDS:-60}"
# The build folders go here (the repository by default).
builds="${VORLITH_BUILD_ROOT:-$root}"

bash "$root/scripts/install-deps.sh" --test || { echo "installing the packages failed"; exit 1; }

summary=()
failed=0
note() { summary+=("$1"); }
step_failed() { failed=1; note "$1: FAILED"; }

# Sanitizer reports end the process that made them with a failure; leaks inside
# system libraries (font configuration, display drivers) are suppressed by name.
sanitizer_env=(
  "ASAN_OPTIONS=halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:check_initialization_order=1:detect_stack_use_after_return=1"
  "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
  "LSAN_OPTIONS=suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
)

# ctest over a build folder, with the environment in run_env; its summary line
# joins the final report.
run_env=()
run_ctest() {
  local name="$1" dir="$2"
  shift 2
  local log="$dir/ctest.log"
  env "${run_env[@]}" ctest --test-dir "$dir" --output-on-failure -j"$jobs" "$@" 2>&1 | tee "$log"
  local status="${PIPESTATUS[0]}"
  local line
  line="$(grep -E '^[0-9]+% tests passed' "$log" | tail -n1)"
  note "$name: ${line:-no tests ran}"
  ((status == 0)) || step_failed "$name ctest"
  return 0
}

# ---------------------------------------------------------------------------
echo "==== normal build"
if cmake -S "$root" -B "$builds/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLITH_TESTS=ON -DVORLITH_WERROR=ON &&
   cmake --build "$builds/build" -j"$jobs"; then
  run_env=()
  run_ctest "build" "$builds/build"

  echo "==== the README's commands that need no display"
  if bash "$root/tests/scripts/readme_commands.sh" "$root" "$builds/build" "$builds/build-readme" "$jobs"; then
    note "README commands: every one ran"
  else
    step_failed "README commands"
  fi
else
  step_failed "build"
fi

# ---------------------------------------------------------------------------
echo "==== sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer)"
if cmake -S "$root" -B "$builds/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLITH_TESTS=ON -DVORLITH_WERROR=ON -DVORLITH_SANITIZE=ON \
         -DVORLITH_BENCH=ON &&
   cmake --build "$builds/build-asan" -j"$jobs"; then
  run_env=("${sanitizer_env[@]}")
  run_ctest "build-asan" "$builds/build-asan" -LE e2e
else
  step_failed "build-asan"
fi

# ---------------------------------------------------------------------------
echo "==== fuzz build (clang, libFuzzer)"
fuzz_targets=(fuzz_wallmap_game:wallmap fuzz_wallmap_proto:wallmap fuzz_picture:picture)
if CC=clang CXX=clang++ cmake -S "$root" -B "$builds/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLITH_TESTS=ON -DVORLITH_WERROR=ON \
       -DVORLITH_FUZZ=ON -DVORLITH_BENCH=OFF &&
   cmake --build "$builds/build-fuzz" -j"$jobs" --target "${fuzz_targets[@]%%:*}"; then
  run_env=("${sanitizer_env[@]}")
  run_ctest "build-fuzz seeds" "$builds/build-fuzz" -L fuzz

  out="$builds/build-fuzz/fuzzing"
  rm -rf "$out"
  mkdir -p "$out"
  pids=()
  for entry in "${fuzz_targets[@]}"; do
    name="${entry%%:*}" seeds="${entry##*:}"
    mkdir -p "$out/corpus-$name"
    (
      # A smaller quarantine: the picture target restarts the platform every few
      # hundred inputs.
      exec env "${sanitizer_env[@]}" "${sanitizer_env[0]}:quarantine_size_mb=64" "$builds/build-fuzz/bin/$name" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=8192 -print_final_stats=1 -artifact_prefix="$out/$name-" \
        "$out/corpus-$name" "$root/tests/fuzz/corpus/$seeds"
    ) >"$out/$name.log" 2>&1 &
    pids+=("$!")
  done
  for i in "${!pids[@]}"; do
    name="${fuzz_targets[i]%%:*}"
    if wait "${pids[i]}" && ! compgen -G "$out/$name-*" >/dev/null; then
      runs="$(grep -E '^stat::number_of_executed_units' "$out/$name.log" | awk '{print $2}')"
      note "fuzz $name: ${runs:-?} inputs in ${fuzz_seconds} s, nothing found"
    else
      echo "---- $name found something; the end of its log:"
      grep -v '^platform: ' "$out/$name.log" | tail -n 60
      ls "$out/$name-"* 2>/dev/null
      step_failed "fuzz $name"
    fi
  done
else
  step_failed "build-fuzz"
fi

# ---------------------------------------------------------------------------
echo
echo "==== summary"
printf '  %s\n' "${summary[@]}"
if ((failed)); then
  echo "SOME TESTS FAILED"
  exit 1
fi
echo "all passed"
