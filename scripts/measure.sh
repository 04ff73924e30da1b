#!/usr/bin/env bash
# Prints the performance figures of the README's "Performance" section, every
# figure of its table, after a line that names the machine and the build:
#
#  1. the game's logic alone: instructions per frame of Play in the sixth stage
#     with every enemy alive and every shot table full (callgrind, counting only
#     the game's own functions and the C maths library they call; the platform's
#     drawing is left out), and the same frame timed by Google Benchmark;
#  2. a whole headless frame (clear, draw, text, flip) against the same calls made
#     with raw SDL, as a ratio measured in one run;
#  3. start-up to the first title frame (headless, from starting the process);
#  4. memory over 100,000 frames of steady play (the soak run's counters);
#  5. the real program in a window under Xvfb: CPU time over five seconds.
#
# A step that fails (a program that crashes or ends with an error, a figure
# that is not there) is reported as it happens; the other steps still run, and
# the script ends with the list of the failed steps and status 1.
#
#   bash scripts/measure.sh    (build folder: $VORLITH_BUILD_DIR, else build-measure/;
#                               VORLITH_MEASURE_SOAK=0 leaves out the soak run)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORLITH_BUILD_DIR:-$root/build-measure}"
bin="$build/bin"

# The benchmarks, valgrind, python3 and Xvfb come with the test packages.
bash "$root/scripts/install-deps.sh" --test || { echo "measure.sh: installing the packages failed"; exit 1; }
# A folder that already builds the benchmarks is used as it is (the build below
# brings it up to date).
if ! grep -qx 'VORLITH_BENCH:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null ||
   ! grep -qx 'VORLITH_TESTS:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLITH_TESTS=ON -DVORLITH_BENCH=ON >/dev/null ||
    { echo "measure.sh: configuring $build failed"; exit 1; }
fi
cmake --build "$build" -j"${VORLITH_JOBS:-8}" \
  --target bench_game bench_platform startup_probe soak_game vorlith >/dev/null ||
  { echo "measure.sh: building the programs in $build failed"; exit 1; }

tmp="$(mktemp -d)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

failed=()
# step_failed STEP WHY: reports the failure now and keeps it for the end.
step_failed() {
  failed+=("$1 ($2)")
  echo "!! step $1 FAILED: $2"
}
# The end of a program's log, shown when it failed.
log_tail() { tail -n 15 "$1" | sed 's/^/   | /'; }
# "ended with status N", or the signal that ended the program.
ended() {
  if (($1 > 128)); then echo "ended by SIG$(kill -l $(($1 - 128)) 2>/dev/null || echo $(($1 - 128)))"; else echo "ended with status $1"; fi
}
# run_step STEP WHAT LOG COMMAND...: runs the command, its output in LOG. When it
# fails, shows the end of LOG, reports the step as failed and returns 1.
run_step() {
  local step="$1" what="$2" log="$3" status
  shift 3
  "$@" >"$log" 2>&1
  status=$?
  ((status == 0)) && return 0
  log_tail "$log"
  step_failed "$step" "$what $(ended $status)"
  return 1
}

build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
system="$( (. /etc/os-release 2>/dev/null && echo "${PRETTY_NAME:-}") )"
echo "machine: ${system:-$(uname -s)}, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg);" \
  "build ${build_type:-RelWithDebInfo, the default} in $build"

echo
echo "== 1. game logic, sixth stage, every table full (goal: under 100,000 instructions)"
step1() {
  local frames=200
  run_step 1 "bench_game --callgrind-frames under callgrind" "$tmp/cg.log" \
    valgrind --tool=callgrind --callgrind-out-file="$tmp/callgrind.out" --collect-atstart=no \
    --toggle-collect='Play()' "$bin/bench_game" --callgrind-frames=$frames || return
  grep -E "frames of Play" "$tmp/cg.log"
  # Run from the source folder, callgrind_annotate names the project's files
  # from there (game/..., platform/...), wherever the checkout lies.
  (cd "$root" && callgrind_annotate --inclusive=no --auto=no --threshold=100 "$tmp/callgrind.out") \
    >"$tmp/annotate.txt" 2>"$tmp/annotate.log" ||
    { log_tail "$tmp/annotate.log"; step_failed 1 "callgrind_annotate"; return; }
  python3 -c '
import re, sys
frames = int(sys.argv[1])
rows = []
program = None
for line in open(sys.argv[2]):
    t = re.match(r"^\s*([\d,]+)\s+\([^)]*\)\s+PROGRAM TOTALS", line)
    if t:
        program = int(t.group(1).replace(",", ""))
        continue
    m = re.match(r"^\s*([\d,]+)\s+\([^)]*\)\s+(.*?):(.*?)(?: \[(.*)\])?$", line.rstrip("\n"))
    if m:
        rows.append((int(m.group(1).replace(",", "")), m.group(2), m.group(3), m.group(4) or ""))
# The rows are the functions, each once: together they make the program s total.
# More than that means lines were counted twice (annotated source lines, say).
if program is None:
    sys.exit("callgrind_annotate printed no program total")
if sum(n for n, file, f, obj in rows) > program:
    sys.exit("the functions add up to more than the program s total: lines counted twice")
# The game s own functions are those defined in game/; code inlined from a header
# into one of them counts as theirs.
game = {f for n, file, f, obj in rows if file.startswith("game/")}
own = sum(n for n, file, f, obj in rows if f in game)
if own == 0:
    sys.exit("no instructions of the game s own functions were counted")
maths = sum(n for n, file, f, obj in rows if "libm.so" in obj or file.startswith("./math/"))
total = program
print(f"Play, game logic: {(own + maths) / frames:,.0f} instructions per frame "
      f"(game code {own / frames:,.0f}, maths library {maths / frames:,.0f})")
print(f"Play with the platform calls it makes (drawing only logged): {total / frames:,.0f} instructions per frame")
' "$frames" "$tmp/annotate.txt" || step_failed 1 "summing the instructions"
  run_step 1 bench_game "$tmp/game.log" "$bin/bench_game" --benchmark_filter='BM_PlaySixthStage' \
    --benchmark_out="$tmp/game.json" --benchmark_out_format=json || return
  grep -E "^BM_" "$tmp/game.log"
  python3 -c '
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
logic = runs.get("BM_PlaySixthStageLogic")
if logic is None or "error_message" in logic:
    sys.exit("BM_PlaySixthStageLogic gave no time")
us = logic["real_time"] / 1000
print(f"Play, logic alone, timed: {us:.1f} us a frame (a measurement)")
' "$tmp/game.json" || step_failed 1 "the time of BM_PlaySixthStageLogic"
}
step1

echo
echo "== 2. whole headless frame against raw SDL (goal: ratio at most 1.2)"
step2() {
  run_step 2 bench_platform "$tmp/platform.log" "$bin/bench_platform" \
    --benchmark_filter='BM_PlatformVersusRawSdl|BM_PlatformFrame|BM_RawSdlFrame' \
    --benchmark_out="$tmp/platform.json" --benchmark_out_format=json || return
  grep -E "^BM_" "$tmp/platform.log"
  python3 -c '
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
both, platform, raw = (runs.get(n) for n in ("BM_PlatformVersusRawSdl", "BM_PlatformFrame", "BM_RawSdlFrame"))
if both is None or "ratio" not in both:
    sys.exit("BM_PlatformVersusRawSdl gave no ratio")
ratio = both["ratio"]
print(f"ratio of the platform frame to the raw SDL frame, drawn in turn in each iteration: {ratio:.2f}")
if platform is None or raw is None:
    sys.exit("BM_PlatformFrame or BM_RawSdlFrame gave no time")
apart = platform["real_time"] / 1e6, raw["real_time"] / 1e6
print(f"benchmarked apart (measurements): the platform frame {apart[0]:.2f} ms, the raw SDL frame {apart[1]:.2f} ms")
' "$tmp/platform.json" || step_failed 2 "the ratio and the frame times"
}
step2

echo
echo "== 3. start-up to the first title frame, headless (goal: under 150 ms)"
step3() {
  local times=() i start shown
  for i in 1 2 3 4 5 6 7; do
    start="$(date +%s%N)"
    run_step 3 startup_probe "$tmp/start.txt" "$bin/startup_probe" || return
    shown="$(awk '/first-title-frame-realtime-ns/ { print $2 }' "$tmp/start.txt")"
    [[ -n "$shown" ]] || { step_failed 3 "startup_probe printed no time"; return; }
    times+=("$(( (shown - start) / 1000 ))")
  done
  local sorted median
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  median="${sorted[$(( ${#sorted[@]} / 2 ))]}"
  printf 'from starting the process: median %d.%03d ms of %d runs (%s us)\n' \
    $((median / 1000)) $((median % 1000)) "${#times[@]}" "${times[*]}"
  grep since-main "$tmp/start.txt" | sed 's/since-main-ms/from main(), last run, ms:/'
}
step3

echo
echo "== 4. memory in steady play (100,000 frames of the soak run)"
step4() {
  if [[ "${VORLITH_MEASURE_SOAK:-1}" == 0 ]]; then
    echo "left out (VORLITH_MEASURE_SOAK=0)"
    return
  fi
  run_step 4 soak_game "$tmp/soak.log" "$bin/soak_game" || return
  grep -E "live heap|passes in|stages started|largest frame|picture loads|PASSED" "$tmp/soak.log"
  awk '/live heap/ {
         for (i = 1; i <= NF; i++) if ($i == "heap") { a = $(i + 1); b = $(i + 3) }
         printf "live heap growth from frame 20,000 to the end: %+d bytes (%+.0f KB)\n", b - a, (b - a) / 1000
         found = 1 }
       END { exit !found }' "$tmp/soak.log" || step_failed 4 "soak_game printed no live heap"
}
step4

echo
echo "== 5. the real window under Xvfb: CPU time of the process"
step5() {
  if ! command -v Xvfb >/dev/null; then
    step_failed 5 "Xvfb is not installed"
    return
  fi
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  pids+=($!)
  local i
  for i in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
  [[ -s "$tmp/display" ]] || { step_failed 5 "Xvfb did not start"; return; }
  local display=":$(cat "$tmp/display")"
  (cd "$root" && DISPLAY="$display" exec "$bin/vorlith") >/dev/null 2>"$tmp/vorlith.log" &
  local game=$!
  pids+=("$game")
  # CPU ticks (user + system) of the game's own threads and of the software GL
  # renderer's threads (Mesa's llvmpipe, under Xvfb), and the main thread's
  # voluntary context switches (each one a wait: for the display, or a sleep).
  sample() {
    local own=0 gl=0 t name ticks
    for t in /proc/"$1"/task/*; do
      name="$(awk '{ print $2 }' "$t/stat" 2>/dev/null)"
      ticks="$(awk '{ print $14 + $15 }' "$t/stat" 2>/dev/null)"
      [[ -z "$ticks" ]] && continue
      if [[ "$name" == "(llvmpipe"* ]]; then gl=$((gl + ticks)); else own=$((own + ticks)); fi
    done
    echo "$own $gl $(awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status" 2>/dev/null)"
  }
  sleep 2
  local first last
  first=($(sample "$game"))
  sleep 5
  last=($(sample "$game"))
  if ((${#first[@]} == 3 && ${#last[@]} == 3)); then
    awk -v a="${first[0]}" -v b="${last[0]}" -v c="${first[1]}" -v d="${last[1]}" \
        -v e="${first[2]}" -v f="${last[2]}" -v hz="$(getconf CLK_TCK)" 'BEGIN {
      own = (b - a) / hz; gl = (d - c) / hz
      printf "title screen, 5 s of wall time: %.2f s of CPU (%.0f%% of one core): the program %.2f s, the software GL renderer %.2f s\n", own + gl, 20 * (own + gl), own, gl
      printf "the main thread waited %d times a second (for the display or a sleep)\n", (f - e) / 5 }'
  else
    log_tail "$tmp/vorlith.log"
    step_failed 5 "the program did not keep running"
  fi
}
step5

echo
if ((${#failed[@]} > 0)); then
  echo "measure.sh: FAILED steps:"
  printf '  %s\n' "${failed[@]}"
  exit 1
fi
echo "measure.sh: every step ran"
