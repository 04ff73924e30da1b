#!/usr/bin/env bash
# Prints the performance figures of the README's "Performance" section:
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
#   bash scripts/measure.sh    (build folder: $VORLITH_BUILD_DIR, else build-measure/;
#                               VORLITH_MEASURE_SOAK=0 leaves out the soak run)
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORLITH_BUILD_DIR:-$root/build-measure}"
bin="$build/bin"

# The benchmarks, valgrind, python3 and Xvfb come with the test packages.
bash "$root/scripts/install-deps.sh" --test || exit 1
cmake -S "$root" -B "$build" -DVORLITH_BENCH=ON >/dev/null || exit 1
cmake --build "$build" -j"${VORLITH_JOBS:-8}" \
  --target bench_game bench_platform startup_probe soak_game vorlith >/dev/null || exit 1

tmp="$(mktemp -d)"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

echo "== 1. game logic, sixth stage, every table full (goal: under 100,000 instructions)"
frames=200
valgrind --tool=callgrind --callgrind-out-file="$tmp/callgrind.out" --collect-atstart=no \
  --toggle-collect='Play()' "$bin/bench_game" --callgrind-frames=$frames >"$tmp/cg.log" 2>&1 \
  || { cat "$tmp/cg.log"; exit 1; }
grep -E "frames of Play" "$tmp/cg.log"
callgrind_annotate --inclusive=no --threshold=100 "$tmp/callgrind.out" 2>/dev/null |
  python3 -c '
import re, sys
frames = int(sys.argv[1])
rows = []
for line in sys.stdin:
    m = re.match(r"^\s*([\d,]+)\s+\([^)]*\)\s+(.*?):(.*?)(?: \[(.*)\])?$", line.rstrip("\n"))
    if not m or "PROGRAM TOTALS" in line:
        continue
    rows.append((int(m.group(1).replace(",", "")), m.group(2), m.group(3), m.group(4) or ""))
# The game s own functions are those defined in game/; code inlined from a header
# into one of them counts as theirs.
game = {f for n, file, f, obj in rows if "/game/" in file}
own = sum(n for n, file, f, obj in rows if f in game)
maths = sum(n for n, file, f, obj in rows if "libm.so" in obj or file.startswith("./math/"))
total = sum(n for n, file, f, obj in rows)
print(f"Play, game logic: {(own + maths) / frames:,.0f} instructions per frame "
      f"(game code {own / frames:,.0f}, maths library {maths / frames:,.0f})")
print(f"Play with the platform calls it makes (drawing only logged): {total / frames:,.0f} instructions per frame")
' "$frames"
"$bin/bench_game" --benchmark_filter='BM_PlaySixthStage' 2>/dev/null | grep -E "^BM_"

echo
echo "== 2. whole headless frame against raw SDL (goal: ratio at most 1.2)"
"$bin/bench_platform" --benchmark_filter='BM_PlatformVersusRawSdl|BM_PlatformFrame|BM_RawSdlFrame' 2>/dev/null |
  grep -E "^BM_"

echo
echo "== 3. start-up to the first title frame, headless (goal: under 150 ms)"
times=()
for i in 1 2 3 4 5 6 7; do
  start="$(date +%s%N)"
  "$bin/startup_probe" >"$tmp/start.txt" 2>/dev/null
  shown="$(awk '/first-title-frame-realtime-ns/ { print $2 }' "$tmp/start.txt")"
  [[ -n "$shown" ]] && times+=("$(( (shown - start) / 1000 ))")
done
if ((${#times[@]} > 0)); then
  sorted=($(printf '%s\n' "${times[@]}" | sort -n))
  median="${sorted[$(( ${#sorted[@]} / 2 ))]}"
  printf 'from starting the process: median %d.%03d ms of %d runs (%s us)\n' \
    $((median / 1000)) $((median % 1000)) "${#times[@]}" "${times[*]}"
  grep since-main "$tmp/start.txt" | sed 's/since-main-ms/from main(), last run, ms:/'
else
  echo "start-up probe failed"
fi

echo
echo "== 4. memory in steady play (100,000 frames of the soak run)"
if [[ "${VORLITH_MEASURE_SOAK:-1}" != 0 ]]; then
  "$bin/soak_game" 2>/dev/null | grep -E "live heap|passes in|stages started|largest frame|picture loads|PASSED|FAILED"
else
  echo "left out (VORLITH_MEASURE_SOAK=0)"
fi

echo
echo "== 5. the real window under Xvfb: CPU time of the process"
if command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [[ -s "$tmp/display" ]] && break; sleep 0.1; done
  display=":$(cat "$tmp/display")"
  (cd "$root" && DISPLAY="$display" exec "$bin/vorlith") >/dev/null 2>&1 &
  game=$!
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
    echo "the program did not keep running"
  fi
else
  echo "Xvfb is not installed"
fi
