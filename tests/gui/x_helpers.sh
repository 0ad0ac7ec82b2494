# Helpers of the end-to-end window scripts: start the game, click, photograph, read the board.
# Sourced; expects DISPLAY to be set (ctest runs each script under own_display.sh).

fail() { echo "FAIL: $*" >&2; exit 1; }

# enter_game_dir IMG_DIR: skips the test (status 77) while there is no strip; else enters a
# fresh working directory holding img/classic1.png, removed with the game on exit.
enter_game_dir() {
  [ -f "$1/classic1.png" ] || { echo "no $1/classic1.png yet: skipped"; exit 77; }
  work=$(mktemp -d)
  trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
  mkdir "$work/img" && cp "$1/classic1.png" "$work/img/"
  cd "$work"
}

# start_game BINARY [ARGS...]: starts it in the current directory; sets GAME_PID and GAME_WIN.
start_game() {
  "$@" -geometry +0+0 2>game.err &
  GAME_PID=$!
  GAME_WIN=$(timeout 20 xdotool search --sync --name '^Kaltora$' | head -1) ||
    fail "no Kaltora window appeared"
  [ -n "$GAME_WIN" ] || fail "no Kaltora window appeared"
  wait_board_stable >/dev/null
}

# shot FILE: the game window's own pixels.
shot() { xwd -id "$GAME_WIN" -silent | convert xwd:- "$1"; }

# board FILE: 64 letters row by row (D dark, L light, . empty, ? in between), from the 20x20
# middle of every square of the board at window pixel (2, 25).
board() {
  convert "$1" -crop 400x400+2+25 +repage -crop 50x50 +repage -gravity center \
    -crop 20x20+0+0 +repage -scale 1x1! +append -depth 8 txt:- |
    awk -F'[(),]+' 'NR > 1 {
      r = $3; g = $4; b = $5
      if (b > 180 && r < 80 && g < 80) c = "."
      else if (r < 110 && g < 110 && b < 120) c = "D"
      else if (r > 170 && g > 170) c = "L"
      else c = "?"
      printf "%s", c
    } END { print "" }'
}

# at STATE COL ROW: the letter of square (COL, ROW).
at() { echo "${1:$(($3 * 8 + $2)):1}"; }
count() { local s=${1//[^$2]/}; echo ${#s}; }

# wait_board_stable: the board once two photographs 0.3 s apart agree and no disc is between
# frames; the loop only guards against a hang.
wait_board_stable() {
  local prev="" now i
  for i in $(seq 1 100); do
    shot stable.png
    now=$(board stable.png)
    if [ "$now" = "$prev" ] && [ "$(count "$now" '?')" = 0 ]; then echo "$now"; return 0; fi
    prev=$now
    sleep 0.3
  done
  fail "the board never came to rest"
}

# wait_for WHAT COMMAND...: polls COMMAND until it succeeds; the 20 s guard only stops a hang.
wait_for() {
  local what=$1 i
  shift
  for i in $(seq 1 400); do "$@" && return 0; sleep 0.05; done
  fail "timed out waiting for $what"
}

# The game's windows that are mapped now: the main window, and a menu's pop-ups while open.
shown_windows() { xdotool search --onlyvisible --pid "$GAME_PID" 2>/dev/null | wc -l; }
menu_open() { [ "$(shown_windows)" -gt 1 ]; }
menu_closed() { [ "$(shown_windows)" -eq 1 ]; }
options_closed() { ! xdotool search --onlyvisible --name '^Options$' >/dev/null 2>&1; }
game_ended() { ! kill -0 "$GAME_PID" 2>/dev/null; }

# click_window WIN X Y
click_window() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
click_square() { click_window "$GAME_WIN" $((2 + 50 * $1 + 25)) $((25 + 50 * $2 + 25)); }

# choose_game_item Y: opens the Game menu and clicks its item at window row Y once it is up.
choose_game_item() {
  click_window "$GAME_WIN" 25 12
  wait_for "the Game menu" menu_open
  click_window "$GAME_WIN" 25 "$1"
}

# choose_new: Game, then New; returns once the menu has gone.
choose_new() {
  choose_game_item 36
  wait_for "the Game menu to close" menu_closed
}

# choose_exit: Game, then Exit, from the menu bar; checks the exit status.
choose_exit() {
  choose_game_item 57
  local status=0
  ( wait_for "the program to end after Game/Exit" game_ended ) ||
    { kill "$GAME_PID"; fail "Game/Exit did not end the program"; }
  wait "$GAME_PID" || status=$?
  [ "$status" = 0 ] || fail "exit status $status after Game/Exit"
}

# set_level COLUMN LEVEL through the Options window (COLUMN 0 Lights, 1 Darks), then Close.
# The game takes the clicks in the order they were sent, so only the windows need waiting for.
set_level() {
  click_window "$GAME_WIN" 95 12
  local opt
  opt=$(timeout 10 xdotool search --sync --onlyvisible --name '^Options$' | head -1) ||
    fail "no Options window"
  click_window "$opt" $((160 * $1 + 20)) $((25 + 25 * $2 + 12))
  click_window "$opt" 160 212
  wait_for "the Options window to close" options_closed
}
