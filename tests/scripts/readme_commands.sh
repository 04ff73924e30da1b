#!/usr/bin/env bash
# readme_commands.sh SOURCE_DIR BUILD_DIR SCRATCH_DIR JOBS
#
# Runs the README's command blocks that need no display, as they are written
# there (with -j8 replaced by -jJOBS), so that a README step that stops working
# fails the test command:
#
#  - section "Tests", the block for one area or one test: each
#    `ctest --test-dir build -R ...` line in BUILD_DIR (the normal build of
#    run-tests.sh), where it must run at least one test. Its configure-and-build
#    line is that normal build itself, and its -L and -LE lines run parts of the
#    suite that run-tests.sh runs whole.
#  - section "Changing a map": every line in order, in SCRATCH_DIR, a copy of the
#    source tree (the steps write into it). The copy's build/ folder is kept from
#    one run to the next, so that a rerun builds only what changed. Each step must
#    end with status 0 and print no complaint of the platform ("platform: ..."),
#    and each bot run must give one pass of the clear: in its turn's line, its
#    closing line and the file it writes.
#
# A line of those blocks that this script does not know fails it: say here how
# a new line is checked. The checkout itself must be left as it was.
set -uo pipefail
source_dir="$(cd "${1:?source dir}" && pwd)"
build_dir="${2:?build dir}"
scratch="${3:?scratch dir}"
jobs="${4:?jobs}"
readme="$source_dir/README.md"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The command lines of a section's indented code blocks, comments left out.
block() {
  awk -v want="## $1" '
    /^## / { inside = ($0 == want); next }
    inside && /^    +[^ ]/ { sub(/^ +/, ""); sub(/ +#.*$/, ""); print }' "$readme"
}

# run LOG DIR COMMAND: the command in bash, in DIR, its output in LOG.
run() {
  local log="$1" dir="$2" command="$3"
  echo "\$ $command"
  (cd "$dir" && bash -c "$command") >"$log" 2>&1
  local status=$?
  if ((status != 0)); then
    tail -n 30 "$log" | sed 's/^/   | /'
    fail "'$command' ended with status $status"
    return 1
  fi
  return 0
}

tree_state() {
  git -C "$source_dir" status --porcelain --untracked-files=all 2>/dev/null
}
before="$(tree_state)"

work="$(mktemp -d "${TMPDIR:-/tmp}/vorlith-readme.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# ---- Tests: one area or one test ------------------------------------------------
echo "== README, one area or one test (in $build_dir)"
lines=0
while IFS= read -r line; do
  lines=$((lines + 1))
  case "$line" in
    "cmake -S . -B build && cmake --build build"*)
      echo "(the normal build of run-tests.sh: $line)" ;;
    "ctest --test-dir build -L"*)
      echo "(part of the suite that run-tests.sh runs: $line)" ;;
    "ctest --test-dir build -R "*)
      command="ctest --test-dir '$build_dir' ${line#ctest --test-dir build } --no-tests=error"
      run "$work/ctest-$lines.log" "$source_dir" "$command" && grep -E 'tests passed' "$work/ctest-$lines.log" ;;
    *)
      fail "a line of the README's block for one test that this script does not know: $line" ;;
  esac
done < <(block "Tests")
((lines > 0)) || fail "no command block in the README's section Tests"

# ---- Changing a map ------------------------------------------------------------------
echo
echo "== README, changing a map (in a copy of the source tree: $scratch)"
mkdir -p "$scratch"
find "$scratch" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
# The files that git tracks or would track, with their times (so that the kept
# build sees what changed); without git, the tree but its build folders.
if git -C "$source_dir" rev-parse --git-dir >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
     while IFS= read -r -d '' f; do [[ -e "$f" ]] && printf '%s\0' "$f"; done |
     tar --null -T - -cf -) | tar -xf - -C "$scratch"
else
  (cd "$source_dir" && tar --exclude='./build*' --exclude=./.git -cf - .) | tar -xf - -C "$scratch"
fi
[[ -f "$scratch/README.md" && -f "$scratch/media/firstmap.txt" ]] || fail "the copy of the source tree is incomplete"

steps=0
while IFS= read -r line; do
  steps=$((steps + 1))
  command="${line//-j8/-j$jobs}"
  # A ctest line must run at least one test.
  [[ "$command" == "ctest "* ]] && command="$command --no-tests=error"
  log="$work/map-$steps.log"
  run "$log" "$scratch" "$command" || continue
  [[ "$command" == "ctest "* ]] && grep -E 'tests passed' "$log"
  if grep -q '^platform: ' "$log"; then
    grep '^platform: ' "$log" | head -n 5 | sed 's/^/   | /'
    fail "'$command' printed a complaint of the platform"
  fi
  if [[ "${command%% *}" == */vorlith_bot ]]; then
    out="$(echo "$command" | sed -n 's/.*--out \([^ ]*\).*/\1/p')"
    turn="$(sed -n 's/^pass \([0-9]*\): stage cleared.*/\1/p' "$log")"
    closing="$(sed -n 's/^cleared at pass \([0-9]*\) .*/\1/p' "$log")"
    written="$(awk '$1 == "clear-pass" { print $2 }' "$scratch/$out" 2>/dev/null)"
    if [[ -z "$turn" || "$turn" != "$closing" || "$closing" != "$written" ]]; then
      fail "the bot gives more than one pass of the clear: turn '$turn', closing line '$closing', $out '$written'"
    else
      echo "   the bot: $(tail -n 1 "$log")"
    fi
  fi
done < <(block "Changing a map")
((steps > 0)) || fail "no command block in the README's section Changing a map"

[[ "$(tree_state)" == "$before" ]] || fail "the checkout changed: $(diff <(echo "$before") <(tree_state) | head -n 10)"

((failures == 0)) || { echo "README commands: $failures failed"; exit 1; }
echo "README commands: every one ran ($lines lines of one area or one test, $steps steps of changing a map)"
