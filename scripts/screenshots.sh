#!/usr/bin/env bash
# Makes the README's screenshots: replays the recorded playthroughs (playthroughs/)
# through the game's and the prototype's real entry points in the headless mode
# and saves chosen frames into docs/screenshots/*.png.
#
#   bash scripts/screenshots.sh        (build folder: $VORLITH_BUILD_DIR, else build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORLITH_BUILD_DIR:-$root/build}"
out="$root/docs/screenshots"
keys="$root/playthroughs"

# The screenshot tools are built with the tests, which need the test packages.
bash "$root/scripts/install-deps.sh" --test
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"${VORLITH_JOBS:-8}" --target vorlith_screenshots vorlith_proto_screenshots >/dev/null
mkdir -p "$out"
shots="$build/bin/vorlith_screenshots"
proto="$build/bin/vorlith_proto_screenshots"

# The pass at which a playthrough clears its stage, and a pass some way into it.
clear_pass() { awk '$1 == "clear-pass" { print $2 }' "$1"; }
into() { echo $(( $(clear_pass "$1") * $2 / 100 )); }

# The title (the first frame of any playthrough) and the first stage under way.
"$shots" --keys "$keys/stage-z.txt" --at 0 "$out/title.png" \
  --at "$(into "$keys/stage-z.txt" 35)" "$out/stage-1.png" \
  --on-text "GAMECLEAR" "$out/clear-stage-1.png"
"$shots" --keys "$keys/stage-q.txt" --at "$(into "$keys/stage-q.txt" 45)" "$out/stage-2.png"
"$shots" --keys "$keys/stage-d.txt" --at "$(into "$keys/stage-d.txt" 80)" "$out/stage-3.png"
"$shots" --keys "$keys/stage-s.txt" --at "$(into "$keys/stage-s.txt" 20)" "$out/stage-4.png" \
  --on-text "ALL CLEAR" "$out/all-clear.png"

# The game over: the first stage started, then no key at all until "GAMEOVER" shows.
idle="$(mktemp)"
trap 'rm -f "$idle"' EXIT
printf '# the first stage, then no key\nstage Z\nclock 0 16\n1 -\n1 Z\n' > "$idle"
"$shots" --keys "$idle" --passes 3000 --on-text "GAMEOVER" "$out/game-over.png"

# The prototype's collision overlay, in the jump onto the far ledge.
"$proto" --keys "$keys/prototype.txt" --at 120 "$out/prototype.png"

ls -1 "$out"
