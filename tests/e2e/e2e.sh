#!/usr/bin/env bash
# One real-window case of the game or the prototype, as a player would see it:
#
#   e2e.sh CASE PROGRAM SOURCE_DIR
#
# The case (but for the no-display ones) starts its own X server (Xvfb, on a
# display number that the server picks itself) and a window manager (openbox:
# full screen is a request to the window manager), runs PROGRAM from a fresh
# folder that holds a copy of SOURCE_DIR/media (with a file taken away where
# the case says so), finds the window that stays (a renderer may replace the
# first window it creates), reads its caption and size, screenshots it with
# ImageMagick and presses keys with xdotool. Every wait is a bounded poll;
# nothing asserts how long anything took.
# Whatever the case started is stopped on exit, by process id.
#
# On failure (or always, with E2E_KEEP=1) the screenshots are kept in
# ./e2e-artifacts/CASE (the test's working folder).
set -uo pipefail

case_name="${1:?case}"
program="$(realpath "${2:?program}")"
source_dir="${3:?source dir}"

CONVERT=/usr/bin/convert
[[ -x "$CONVERT" ]] || CONVERT=convert
COMPARE=/usr/bin/compare
[[ -x "$COMPARE" ]] || COMPARE=compare

work="$(mktemp -d "${TMPDIR:-/tmp}/vorlith-e2e.XXXXXX")"
started=()          # processes this script started, stopped in reverse order
prog_pid=""
prog_status=""
artifacts="$PWD/e2e-artifacts/$case_name"

cleanup() {
  local i
  if [[ -n "${E2E_KEEP:-}" ]]; then
    mkdir -p "$artifacts"
    cp "$work"/*.png "$work"/*.log "$artifacts"/ 2>/dev/null
  fi
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2>/dev/null
  done
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    wait "${started[i]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

note() { echo "[$case_name] $*"; }

fail() {
  echo "FAIL [$case_name]: $*" >&2
  mkdir -p "$artifacts"
  cp "$work"/*.png "$work"/*.log "$artifacts"/ 2>/dev/null
  [[ -s "$work/err.log" ]] && { echo "--- program stderr:" >&2; tail -n 20 "$work/err.log" >&2; }
  [[ -n "$prog_pid" ]] && alive "$prog_pid" && program_stacks
  echo "artifacts in $artifacts" >&2
  exit 1
}

# poll TRIES SECONDS COMMAND...: runs COMMAND until it succeeds, at most TRIES
# times with SECONDS between tries.
poll() {
  local tries="$1" pause="$2" i
  shift 2
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep "$pause"
  done
  return 1
}

# ---------------------------------------------------------------------------
# X server, window manager and the program.

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# One try at a server and its window manager; 0 once the window manager runs.
# -noreset: the server must not reset when its last client leaves.
try_x() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
    >>"$work/xvfb.log" 2>&1 &
  local xvfb=$!
  started+=("$xvfb")
  poll 150 0.1 grep -q '^[0-9][0-9]*$' "$work/display" || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
  openbox --sm-disable >>"$work/wm.log" 2>&1 &
  local wm=$!
  started+=("$wm")
  poll 150 0.1 wm_ready && return 0
  kill "$wm" "$xvfb" 2>/dev/null
  wait "$wm" "$xvfb" 2>/dev/null
  return 1
}

# Servers started side by side by parallel tests can race for a display
# number, so a server whose window manager cannot connect is replaced, up to
# three times.
start_x() {
  local attempt
  for attempt in 1 2 3; do
    if try_x; then
      note "X on $DISPLAY"
      return 0
    fi
    note "X server try $attempt failed; starting another"
  done
  fail "the X server and its window manager did not start"
}

# The folder the program runs from: a copy of media/ without the named files.
make_game_dir() {
  game_dir="$work/run"
  rm -rf "$game_dir"
  mkdir -p "$game_dir"
  cp -r "$source_dir/media" "$game_dir/media"
  local f
  for f in "$@"; do
    [[ -e "$game_dir/media/$f" ]] || fail "media/$f does not exist to be taken away"
    rm -f "$game_dir/media/$f"
  done
}

run_program() {
  run_program_from "$game_dir" "$@"
}

# run_program_from FOLDER ARGS...: the program started in FOLDER, with the
# environment changes in prog_env (arguments of env(1)) when any.
prog_env=()
run_program_from() {
  local from="$1"
  shift
  (cd "$from" && exec env "${prog_env[@]}" "$program" "$@") >"$work/out.log" 2>"$work/err.log" &
  prog_pid=$!
  started+=("$prog_pid")
}

alive() {
  [[ -r "/proc/$1/stat" ]] || return 1
  local state
  state="$(sed 's/.*) //' "/proc/$1/stat" | cut -d' ' -f1)"
  [[ "$state" != Z ]]
}

# Waits until the program has ended (at most TRIES tenths of a second) and sets
# prog_status to its exit status.
wait_exit() {
  poll "${1:-200}" 0.1 eval '! alive "$prog_pid"' || return 1
  wait "$prog_pid"
  prog_status=$?
  return 0
}

# The visible window of the program with the largest area, once the same window
# has been found in three polls in a row: the window that stays.
find_window() {
  local last="" same=0 i w best area best_area
  for ((i = 0; i < 200; i++)); do
    best="" best_area=0
    for w in $(xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null); do
      area=$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w*h+0}')
      if ((area > best_area)); then best="$w" best_area="$area"; fi
    done
    if [[ -n "$best" && "$best" == "$last" ]]; then
      ((++same >= 3)) && { echo "$best"; return 0; }
    else
      same=0
    fi
    last="$best"
    alive "$prog_pid" || return 1
    sleep 0.2
  done
  return 1
}

window_size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

root_size() { xwininfo -root | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

# The UTF-8 bytes of a window's _NET_WM_NAME as hex ("e3 82 b6 ...").
window_name_hex() {
  xprop -id "$1" -f _NET_WM_NAME 8x _NET_WM_NAME 2>/dev/null |
    sed -n 's/.*= //p' | tr -d ' ' | tr ',' '\n' | sed 's/^0x//' | paste -sd' '
}

utf8_hex() { printf '%s' "$1" | od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

# Managed client windows whose caption is the given UTF-8 text.
windows_named() {
  local want w
  want="$(utf8_hex "$1")"
  for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','); do
    [[ "$(window_name_hex "$w")" == "$want" ]] && echo "$w"
  done
}

focus() { timeout 5 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus "$1"; }

# Holds a key long enough for the program's frame loop to see it down.
press() {
  xdotool keydown "$1"
  sleep 0.25
  xdotool keyup "$1"
}

# ---------------------------------------------------------------------------
# Screenshots and their pixels.

# Screenshots the window into a new file and prints the file's name.
shot() {
  local f
  f="$work/shot-$(date +%s%N)${2:+-$2}.png"
  import -window "$1" "$f" 2>>"$work/import.log" || return 1
  echo "$f"
}

# colour_box FILE GEOMETRY '#RRGGBB': "count minx maxx miny maxy" of the pixels of
# exactly that colour inside GEOMETRY (WxH+X+Y), in the picture's coordinates.
colour_box() {
  local geo="$2" ox oy
  ox="$(echo "$geo" | sed 's/^[0-9]*x[0-9]*+\([0-9]*\)+\([0-9]*\)$/\1/')"
  oy="$(echo "$geo" | sed 's/^[0-9]*x[0-9]*+\([0-9]*\)+\([0-9]*\)$/\2/')"
  # The colour becomes white and every other pixel black (through a marker
  # colour, so that black itself can be looked for); then the white pixels are
  # counted and their bounding box taken.
  "$CONVERT" "$1" -alpha off -crop "$geo" +repage -fill '#010203' -opaque "$3" \
    -fill black +opaque '#010203' -fill white -opaque '#010203' -colorspace gray \
    -format '%[fx:round(mean*w*h)] %@' info: 2>/dev/null |
    awk -F'[ x+]' -v ox="$ox" -v oy="$oy" '
      $1 > 0 { printf "%d %d %d %d %d\n", $1, $4 + ox, $4 + ox + $2 - 1, $5 + oy, $5 + oy + $3 - 1; next }
      { print "0 0 0 0 0" }'
}

# The colour of one pixel as '#RRGGBB'.
pixel() {
  "$CONVERT" "$1" -alpha off -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null |
    awk 'NR == 2 { print toupper(substr($3, 1, 7)) }'
}

# Number of pixels that differ between two pictures.
diff_count() { "$COMPARE" -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'; }

# Bounding box "minx maxx miny maxy" of the pixels that differ, or "" if none.
diff_box() {
  "$CONVERT" "$1" "$2" -alpha off -compose difference -composite -colorspace gray \
    -threshold 0 -format '%@' info: 2>/dev/null |
    awk -F'[x+]' '$1 > 0 && $2 > 0 { printf "%d %d %d %d\n", $3, $3 + $1 - 1, $4, $4 + $2 - 1 }'
}

# ---------------------------------------------------------------------------
# What the game shows.

# The title prompt: magenta letters in the band of y 290..359 of a 640 by 480
# frame (scaled by SCALE in full screen). Sets prompt_box.
prompt_box=""
title_prompt_shown() {
  local f scale="${2:-1}"
  f="$(shot "$1" title)" || return 1
  local geo
  geo="$(awk -v s="$scale" 'BEGIN { printf "%dx%d+0+%d", 640 * s, 70 * s, 290 * s }')"
  prompt_box="$(colour_box "$f" "$geo" '#FF00FF')"
  last_shot="$f"
  (($(echo "$prompt_box" | cut -d' ' -f1) > 100))
}

# "GAMEOVER": red letters in the band of y 140..299.
gameover_shown() {
  local f n
  f="$(shot "$1" gameover)" || return 1
  n="$(colour_box "$f" 640x160+0+140 '#FF0000' | cut -d' ' -f1)"
  last_shot="$f"
  ((n > 1000))
}

# The stage: the prompt is gone and most of the frame differs from the title.
stage_shown() {
  local f
  f="$(shot "$1" stage)" || return 1
  last_shot="$f"
  local n
  n="$(colour_box "$f" 640x70+0+290 '#FF00FF' | cut -d' ' -f1)"
  ((n == 0)) || return 1
  (($(diff_count "$title_shot" "$f") > 640 * 480 / 4))
}

expect_prompt_centred() {
  local scale="${1:-1}" n x0 x1 y0
  read -r n x0 x1 y0 _ <<<"$prompt_box"
  local centre2=$((x0 + x1)) want2
  want2="$(awk -v s="$scale" 'BEGIN { printf "%d", 640 * s }')"
  note "prompt: $n magenta pixels, x $x0..$x1, top $y0 (centre $((centre2 / 2)))"
  local tol=$((8 * ${scale%.*} + 8))
  ((centre2 >= want2 - tol && centre2 <= want2 + tol)) ||
    fail "prompt centred on x $((centre2 / 2)), not on $((want2 / 2))"
}

expect_escape_exit_0() {
  focus "$1"
  xdotool keydown Escape
  wait_exit 200 || { xdotool keyup Escape; fail "Escape did not end the program"; }
  xdotool keyup Escape
  [[ "$prog_status" == 0 ]] || fail "exit status $prog_status after Escape, not 0"
  note "Escape: exit status 0"
}

expect_window_640x480() {
  local size
  size="$(window_size "$1")"
  [[ "$size" == 640x480 ]] || fail "window is $size, not 640x480"
}

# ---------------------------------------------------------------------------
# The cases.

case_game_window_title_escape() {
  make_game_dir
  run_program
  local w
  w="$(find_window)" || fail "no window"
  expect_window_640x480 "$w"
  local name
  name="$(window_name_hex "$w")"
  [[ "$name" == "$(utf8_hex 'ザンティカ')" ]] || fail "caption bytes '$name' are not ザンティカ"
  note "caption ザンティカ, 640x480"
  poll 100 0.2 title_prompt_shown "$w" || fail "no magenta prompt on the title"
  expect_prompt_centred 1
  expect_escape_exit_0 "$w"
}

case_game_stage_gameover_title() {
  make_game_dir
  run_program
  local w
  w="$(find_window)" || fail "no window"
  poll 100 0.2 title_prompt_shown "$w" || fail "no magenta prompt on the title"
  title_shot="$last_shot"
  focus "$w"
  press z
  poll 50 0.2 stage_shown "$w" || fail "Z did not start the stage"
  note "Z: the stage shows"
  # Walk left off the start: falling out or the enemies' shots end the game.
  xdotool keydown Left
  poll 300 0.2 gameover_shown "$w" || { xdotool keyup Left; fail "no GAMEOVER"; }
  xdotool keyup Left
  note "GAMEOVER shows"
  poll 150 0.2 title_prompt_shown "$w" || fail "the title did not return after GAMEOVER"
  note "the title returns"
  expect_escape_exit_0 "$w"
}

case_game_fullscreen() {
  make_game_dir
  run_program -f
  local w root
  w="$(find_window)" || fail "no window"
  root="$(root_size)"
  fullscreen_now() { [[ "$(window_size "$w")" == "$root" ]]; }
  poll 50 0.2 fullscreen_now || fail "window is $(window_size "$w") with -f, not the screen's $root"
  xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
    fail "the window manager was not asked for full screen"
  note "-f: full screen $root"
  # The 640 by 480 picture fills the 1024 by 768 screen: the prompt scaled by 1.6.
  poll 100 0.2 title_prompt_shown "$w" 1.6 || fail "no magenta prompt on the full screen title"
  expect_prompt_centred 1.6
  expect_escape_exit_0 "$w"
}

case_game_windowed_blank() {
  make_game_dir
  run_program "-f "
  local w
  w="$(find_window)" || fail "no window"
  poll 100 0.2 title_prompt_shown "$w" || fail "no magenta prompt on the title"
  expect_window_640x480 "$w"
  xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN &&
    fail "\"-f \" asked for full screen"
  note "\"-f \": a 640x480 window"
  expect_escape_exit_0 "$w"
}

# Where a program that does not end is waiting, for the failure report.
program_stacks() {
  echo "--- where the program waits (wchan $(cat "/proc/$prog_pid/wchan" 2>/dev/null)):" >&2
  command -v gdb >/dev/null &&
    timeout 30 gdb -batch -ex 'thread apply all bt 12' -p "$prog_pid" 2>/dev/null | grep -E '^(#|Thread)' >&2
}

# A start-up failure: the program ends by itself with -1 (status 255); a modal
# box would have kept it waiting, and none was written to stderr either.
expect_startup_failure() {
  wait_exit 600 || fail "the program did not end by itself"
  [[ "$prog_status" == 255 ]] || fail "exit status $prog_status, not 255 (-1)"
  if grep -q '読み込みエラー' "$work/err.log"; then fail "a load-error message was given"; fi
  [[ -z "$(windows_named '読み込みエラー')" ]] || fail "a load-error box is open"
  note "exit status 255, no box"
}

case_game_missing_hit03() {
  make_game_dir hit03.bmp
  run_program
  expect_startup_failure
  # The message names the folder that was searched.
  local said="platform: picture not found: media\\hit03.bmp (looked in $(realpath "$game_dir")/media)"
  grep -qxF "$said" "$work/err.log" || fail "stderr does not say: $said"
  note "$said"
}

case_game_missing_enemy10() {
  make_game_dir enemy10.bmp
  run_program
  box_open() { box="$(windows_named '読み込みエラー' | head -n1)"; [[ -n "$box" ]]; }
  local box=""
  poll 150 0.2 box_open || fail "no load-error box (caption 読み込みエラー)"
  note "load-error box $box is open ($(window_size "$box"))"
  shot "$box" box >/dev/null
  alive "$prog_pid" || fail "the program ended while its box was open"
  # While the box is open the game waits: its title has not been drawn.
  local w
  w="$(xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null | grep -v "^$box\$" | tail -n1)"
  if [[ -n "$w" ]] && title_prompt_shown "$w"; then fail "the title ran while the box was open"; fi
  box_closed() { [[ -z "$(windows_named '読み込みエラー')" ]]; }
  close_box() { focus "$box"; xdotool key Return; sleep 0.3; box_closed; }
  poll 10 0.2 close_box || fail "the box did not close on Return"
  note "box closed"
  w="$(find_window)" || fail "no game window after the box"
  poll 100 0.2 title_prompt_shown "$w" || fail "the game did not go on to the title"
  note "the game goes on: the title shows"
  expect_escape_exit_0 "$w"
}

case_game_missing_title09() {
  make_game_dir title09.bmp
  run_program
  local w
  w="$(find_window)" || fail "no window"
  poll 100 0.2 title_prompt_shown "$w" || fail "no prompt without the title picture"
  expect_prompt_centred 1
  title_shot="$last_shot"
  focus "$w"
  press z
  poll 50 0.2 stage_shown "$w" || fail "Z did not start the stage without the title picture"
  note "the title takes its keys"
  expect_escape_exit_0 "$w"
}

# Two screenshots in a row are the same: the player stands still.
settled() {
  local a b
  a="$(shot "$1" settle)" || return 1
  sleep 0.1
  b="$(shot "$1" settle)" || return 1
  last_shot="$b"
  (($(diff_count "$a" "$b") == 0))
}

case_proto_overlay_and_arrows() {
  make_game_dir
  run_program
  local w
  w="$(find_window)" || fail "no window"
  expect_window_640x480 "$w"
  poll 100 0.2 settled "$w" || fail "the frame never settles"
  local still="$last_shot"

  # Every wall segment of the map is a grey line: its midpoint is grey where the
  # wall picture under it is not.
  local map="$game_dir/media/firstmap.txt" total=0 grey=0 x1 y1 x2 y2 mx my
  while IFS=, read -r x1 y1 x2 y2; do
    y2="${y2%%[!0-9-]*}"
    [[ -n "$y2" ]] || continue
    mx=$(((x1 + x2) / 2)) my=$(((y1 + y2) / 2))
    ((mx >= 0 && mx < 640 && my >= 0 && my < 480)) || continue
    [[ "$(pixel "$game_dir/media/wall01.bmp" "$mx" "$my")" == '#808080' ]] && continue
    ((++total))
    [[ "$(pixel "$still" "$mx" "$my")" == '#808080' ]] && ((++grey))
  done < <(tr -d '\r' <"$map")
  note "grey at the midpoints of $grey of $total wall segments"
  ((total > 0)) || fail "no wall segment to look at"
  ((grey * 10 >= total * 8)) || fail "grey wall lines at only $grey of $total segment midpoints"

  # Right moves the player right, Left moves it back. The player is found by a
  # colour of its standing frame that neither the background nor the wall
  # picture has (the overlay is drawn under the player).
  local colour x0 x1
  colour="$(player_colour)"
  [[ -n "$colour" ]] || fail "no colour of the player's picture to find it by"
  x0="$(player_x "$still" "$colour")"
  [[ -n "$x0" ]] || fail "the player ($colour) is not on the screen"
  note "the player stands at x $x0"
  focus "$w"
  moved_right() { local f; f="$(shot "$w" right)" && x1="$(player_x "$f" "$colour")" && ((x1 > x0 + 40)); }
  xdotool keydown Right
  poll 50 0.2 moved_right || { xdotool keyup Right; fail "Right did not move the player (x ${x1:-none})"; }
  xdotool keyup Right
  poll 100 0.2 settled "$w" || fail "the frame never settles after Right"
  x1="$(player_x "$last_shot" "$colour")"
  note "Right: the player walked to x $x1"
  local x2=""
  moved_left() { local f; f="$(shot "$w" left)" && x2="$(player_x "$f" "$colour")" && ((x2 < x1 - 40)); }
  xdotool keydown Left
  poll 50 0.2 moved_left || { xdotool keyup Left; fail "Left did not move the player (x ${x2:-none})"; }
  xdotool keyup Left
  note "Left: the player walked back to x $x2"
  expect_escape_exit_0 "$w"
}

# The commonest colour of the player's standing frame that neither the
# prototype's background nor its wall picture holds.
player_colour() {
  local media="$game_dir/media" others c
  others="$( ("$CONVERT" "$media/back01.png" -format %c histogram:info:- ;
              "$CONVERT" "$media/wall01.bmp" -format %c histogram:info:-) |
            grep -o '#[0-9A-Fa-f]\{6\}' | tr a-f A-F | sort -u)"
  for c in $("$CONVERT" "$media/player01.bmp" -crop 64x64+0+0 +repage -format %c histogram:info:- |
             sort -rn | grep -o '#[0-9A-Fa-f]\{6\}' | tr a-f A-F); do
    [[ "$c" == '#FF00FF' ]] && continue
    grep -qx "$c" <<<"$others" && continue
    echo "$c"
    return 0
  done
}

# The x of the centre of the pixels of the player's colour, or nothing.
player_x() {
  local n x0 x1
  read -r n x0 x1 _ <<<"$(colour_box "$1" 640x480+0+0 "$2")"
  ((n > 10)) && echo $(((x0 + x1) / 2))
}

case_proto_missing_player01() {
  make_game_dir player01.bmp
  run_program
  expect_startup_failure
}

# scripts/run-game.sh as a player runs it, with "proto" and "-f" in either
# order: the prototype starts, full screen. The script runs from a copy of the
# repository's layout whose install and build steps do nothing (cmake and
# install-deps.sh are stubs) and whose build folder holds the prototype under
# test; in its place the game is a stub that leaves a mark and fails.
case_proto_run_game_script() {
  make_game_dir
  mkdir -p "$game_dir/scripts" "$game_dir/build-game/bin" "$work/stubs"
  cp "$source_dir/scripts/run-game.sh" "$game_dir/scripts/"
  printf '#!/bin/sh\nexit 0\n' >"$game_dir/scripts/install-deps.sh"
  printf '#!/bin/sh\nexit 0\n' >"$work/stubs/cmake"
  printf '#!/bin/sh\necho "the game started" >>"%s"\nexit 3\n' "$work/game-started.log" \
    >"$game_dir/build-game/bin/vorlith"
  chmod +x "$work/stubs/cmake" "$game_dir/build-game/bin/vorlith"
  ln -s "$program" "$game_dir/build-game/bin/vorlith_proto"
  local order w root
  for order in "proto -f" "-f proto"; do
    # shellcheck disable=SC2086
    (cd "$work" && PATH="$work/stubs:$PATH" exec bash "$game_dir/scripts/run-game.sh" $order) \
      >"$work/out.log" 2>"$work/err.log" &
    prog_pid=$!
    started+=("$prog_pid")
    w="$(find_window)" || fail "run-game.sh $order: no window $(cat "$work/game-started.log" 2>/dev/null)"
    [[ "$(window_name_hex "$w")" == "$(utf8_hex vorlith_proto)" ]] ||
      fail "run-game.sh $order: the window is not the prototype's (caption bytes $(window_name_hex "$w"))"
    root="$(root_size)"
    fullscreen_now() { [[ "$(window_size "$w")" == "$root" ]]; }
    poll 50 0.2 fullscreen_now || fail "run-game.sh $order: window is $(window_size "$w"), not the screen's $root"
    note "run-game.sh $order: the prototype, full screen $root"
    expect_escape_exit_0 "$w"
  done
  [[ ! -e "$work/game-started.log" ]] || fail "the game was started"
}

# ---------------------------------------------------------------------------
# No display, signals while a box is up, a media/ that is not the programs'.

# A display number that no X server holds: no socket and no lock file.
free_display() {
  local n
  for n in 99 98 97 96 95 94 93 92 91 90; do
    [[ -e "/tmp/.X11-unix/X$n" || -e "/tmp/.X$n-lock" ]] || { echo ":$n"; return 0; }
  done
  return 1
}

# Without a display the program ends by itself with -1 (status 255) and says
# on stderr, in one line of its own, that there is no display: first with the
# display variables removed, then with DISPLAY naming no server. XDG_RUNTIME_DIR
# is unset too, as on a machine without a desktop session: where no Wayland
# display is named, SDL's Wayland driver is not tried, so libwayland adds no line
# of its own. Where one is named it is tried (libwayland's complaint about
# XDG_RUNTIME_DIR shows that it was). These cases start no X server.
run_without_display() {
  local label="$1"
  shift
  prog_env=(-u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "$@")
  run_program
  prog_env=()
  wait_exit 100 || fail "$label: the program did not end by itself"
  [[ "$prog_status" == 255 ]] || fail "$label: exit status $prog_status, not 255 (-1)"
  local lines
  lines="$(grep -c '^platform: no display' "$work/err.log")"
  [[ "$lines" == 1 ]] || fail "$label: $lines lines on stderr tell of no display, not 1"
}

expect_no_display_exit() {
  run_without_display "$@"
  local lines
  lines="$(wc -l <"$work/err.log")"
  [[ "$lines" == 1 ]] || fail "$1: $lines lines on stderr, not the one that tells of no display"
  note "$1: exit status 255; $(cat "$work/err.log")"
}

case_no_display() {
  make_game_dir
  expect_no_display_exit "no display variables" -u DISPLAY -u WAYLAND_DISPLAY
  local none
  none="$(free_display)" || fail "no free display number to name"
  expect_no_display_exit "DISPLAY=$none" -u WAYLAND_DISPLAY "DISPLAY=$none"
  run_without_display "WAYLAND_DISPLAY named" -u DISPLAY WAYLAND_DISPLAY=vorlith-e2e-none
  grep -q 'XDG_RUNTIME_DIR' "$work/err.log" || fail "WAYLAND_DISPLAY named: SDL did not try Wayland"
  grep -q '^platform: .*WAYLAND_DISPLAY=vorlith-e2e-none' "$work/err.log" ||
    fail "WAYLAND_DISPLAY named: the line does not name it"
  note "WAYLAND_DISPLAY named: Wayland tried; $(grep '^platform: no display' "$work/err.log")"
}
case_game_no_display() { case_no_display; }
case_proto_no_display() { case_no_display; }

# The load-error box is up; SIGNAL ends the program within a bound, with the
# status of a signal in play (0), and the box goes with it.
expect_signal_ends_box() {
  local signal="$1" box=""
  box_open() { box="$(windows_named '読み込みエラー' | head -n1)"; [[ -n "$box" ]]; }
  poll 150 0.2 box_open || fail "no load-error box (caption 読み込みエラー)"
  note "load-error box $box is open"
  sleep 0.5
  alive "$prog_pid" || fail "the program ended while its box was open"
  kill "-$signal" "$prog_pid"
  wait_exit 50 || fail "SIG$signal did not end the program while its box was up"
  [[ "$prog_status" == 0 ]] || fail "exit status $prog_status after SIG$signal, not 0"
  box_gone() { [[ -z "$(windows_named '読み込みエラー')" ]]; }
  poll 25 0.2 box_gone || fail "the box stayed open after the program ended"
  note "SIG$signal: exit status 0, the box is gone"
}

# The processes of the program's box: its children (SDL shows the box from a
# process it forks).
box_processes() { cat /proc/"$prog_pid"/task/*/children 2>/dev/null | tr ' ' '\n' | grep -v '^$'; }

# Waits for the load-error box; sets box (its window) and box_pids.
wait_for_box() {
  box="" box_pids=""
  box_open() { box="$(windows_named '読み込みエラー' | head -n1)"; [[ -n "$box" ]]; }
  poll 150 0.2 box_open || fail "no load-error box (caption 読み込みエラー)"
  box_pids="$(box_processes)"
  [[ -n "$box_pids" ]] || fail "the box $box has no process of its own"
  note "load-error box $box is open, shown by process $(echo $box_pids)"
}

# A game killed outright (as the out-of-memory killer does), or ended by a
# signal whose default action ends it, takes its box with it: the box's window
# and process are gone within 2 s.
case_game_box_dies_with_game() {
  local signal pid box box_pids
  for signal in KILL HUP; do
    make_game_dir enemy10.bmp
    run_program
    wait_for_box
    kill "-$signal" "$prog_pid"
    wait_exit 50 || fail "SIG$signal did not end the game"
    box_gone() {
      [[ -z "$(windows_named '読み込みエラー')" ]] || return 1
      for pid in $box_pids; do alive "$pid" && return 1; done
      return 0
    }
    poll 10 0.2 box_gone || fail "the box outlived the game ended by SIG$signal"
    note "SIG$signal to the game: its box is gone"
  done
}

# SIGTERM to the box's own process closes the box, and the game goes on.
case_game_sigterm_to_box_process() {
  local box box_pids w
  make_game_dir enemy10.bmp
  run_program
  wait_for_box
  # shellcheck disable=SC2086
  kill -TERM $box_pids
  box_closed() { [[ -z "$(windows_named '読み込みエラー')" ]]; }
  poll 10 0.2 box_closed || fail "SIGTERM to the box's process did not close the box"
  alive "$prog_pid" || fail "the game ended with its box"
  note "SIGTERM to the box's process: the box closed"
  w="$(find_window)" || fail "no game window after the box"
  poll 100 0.2 title_prompt_shown "$w" || fail "the game did not go on to the title"
  note "the game goes on: the title shows"
  expect_escape_exit_0 "$w"
}

# A broken enemy picture of the first stage: the box comes up at start-up.
case_game_sigterm_box_at_start() {
  make_game_dir
  printf 'not a picture' >"$game_dir/media/enemy10.bmp"
  run_program
  expect_signal_ends_box TERM
}

# No map of the second stage: Q on the title brings the box up. SIGINT reaches
# the program as from a terminal (a job started in the background ignores it).
case_game_sigint_box_on_stage() {
  make_game_dir fourthmap.txt
  prog_env=(--default-signal=INT)
  run_program
  prog_env=()
  local w
  w="$(find_window)" || fail "no window"
  poll 100 0.2 title_prompt_shown "$w" || fail "no magenta prompt on the title"
  focus "$w"
  press q
  expect_signal_ends_box INT
}

# The program with its media in one folder, started from another that holds
# an empty media/ (as / does on Debian): the program's own media count, and the
# title shows.
case_game_unrelated_media() {
  make_game_dir
  cp "$program" "$game_dir/"
  program="$game_dir/$(basename "$program")"
  mkdir -p "$work/elsewhere/media"
  run_program_from "$work/elsewhere"
  local w
  w="$(find_window)" || fail "no window"
  poll 100 0.2 title_prompt_shown "$w" || fail "no title from a folder with an empty media/"
  note "started from a folder with an empty media/: the title shows"
  expect_escape_exit_0 "$w"
}

# ---------------------------------------------------------------------------

for tool in Xvfb openbox xdotool xwininfo xprop import; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh --test)"
done
[[ -x "$program" ]] || fail "no program $program"
declare -F "case_$case_name" >/dev/null || fail "no such case"
case "$case_name" in
  *no_display) ;;  # these cases need no X server
  *) start_x ;;
esac
"case_$case_name"
note "passed"
