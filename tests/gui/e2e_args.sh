#!/usr/bin/env bash
# Command lines the toolkit does not take: its option list on stderr, and the game still comes
# up, plays and exits with status 0. A display that does not exist: an error naming it and a
# failure status, without hanging. Usage: e2e_args.sh KALTORA IMG_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
bin=$1 img=$2
enter_game_dir "$img"

start="...........................LD......DL..........................."
# One run per line; the toolkit stops reading options at the first it does not take.
while read -r -a args; do
  start_game "$bin" "${args[@]}"
  grep -q "options are:" game.err || fail "no option list on stderr for ${args[*]}: $(cat game.err)"
  [ "$(wait_board_stable)" = "$start" ] || fail "no starting position after ${args[*]}"
  click_square 3 2
  after=$(wait_board_stable)
  [ "$(at "$after" 3 2)" = D ] || fail "the move was not played after ${args[*]}: $after"
  choose_exit
  echo "ok: ${args[*]}"
done <<'EOF'
--bogus
stray-argument
-geometry nonsense
-scheme gtk+ -unknown
EOF

# Started with standard descriptors closed, the game opens them on /dev/null before anything
# else, so the X connection cannot become fd 2 and receive the toolkit's error lines.
for closed in "2" "0 1 2"; do
  if [ "$closed" = 2 ]; then
    "$bin" -geometry +0+0 2>&- &
  else
    "$bin" -geometry +0+0 <&- >&- 2>&- &
  fi
  GAME_PID=$!
  GAME_WIN=$(timeout 20 xdotool search --sync --name '^Kaltora$' | head -1) || fail "no window with $closed closed"
  [ "$(wait_board_stable)" = "$start" ] || fail "no starting position with $closed closed"
  for fd in $closed; do
    [ "$(readlink "/proc/$GAME_PID/fd/$fd")" = /dev/null ] ||
      fail "fd $fd, closed at the start, is $(readlink "/proc/$GAME_PID/fd/$fd")"
  done
  choose_exit
  echo "ok: fds $closed closed at the start are /dev/null in the running game"
done

# A local display number with neither a socket nor a lock file is not there. Far above the
# numbers that the servers of concurrent tests take (each the lowest one free), so none of
# them can start on it meanwhile.
n=5000
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
for how in option environment; do
  status=0
  if [ $how = option ]; then
    timeout 20 "$bin" -display ":$n" >out.txt 2>err.txt || status=$?
  else
    DISPLAY=":$n" timeout 20 "$bin" >out.txt 2>err.txt || status=$?
  fi
  [ "$status" != 124 ] || fail "still running 20 s after being given the missing display :$n"
  [ "$status" != 0 ] || fail "status 0 without a display ($how)"
  grep -i "display" err.txt | grep -q ":$n" || fail "no error naming display :$n: $(cat err.txt)"
  echo "ok: missing display :$n by $how, status $status: $(grep -i display err.txt)"
done

# No display set at all, or an empty one: the game says so, with status 1.
for how in unset empty; do
  status=0
  if [ $how = unset ]; then
    env -u DISPLAY timeout 20 "$bin" >out.txt 2>err.txt || status=$?
  else
    DISPLAY= timeout 20 "$bin" >out.txt 2>err.txt || status=$?
  fi
  [ "$status" = 1 ] || fail "status $status with DISPLAY $how"
  [ ! -s out.txt ] && [ "$(cat err.txt)" = "kaltora: no display is set: set DISPLAY or give -display host:n" ] ||
    fail "with DISPLAY $how: $(cat out.txt err.txt)"
  echo "ok: DISPLAY $how: $(cat err.txt), status 1"
done

# -geometry: +X+Y places the window and keeps its size; a size WxH is taken as well, with the
# squares still 50 pixels. Options may be shortened to the letters outside the brackets;
# -name and -title set the X class and the title (all as kaltora(6) has them).
while IFS='|' read -r options title size class; do
  read -r -a args <<<"$options"
  "$bin" "${args[@]}" 2>/dev/null &
  GAME_PID=$!
  GAME_WIN=$(timeout 20 xdotool search --sync --name "^$title\$" | head -1) ||
    fail "no window titled $title with $options"
  [ "$(wait_board_stable)" = "$start" ] || fail "no starting position with $options"
  place=${args[1]#*+}
  got=$(xdotool getwindowgeometry "$GAME_WIN" | tr -s ' \n' ' ')
  [ "$got" = "Window $GAME_WIN Position: ${place/+/,} (screen: 0) Geometry: $size " ] ||
    fail "$options gave $got"
  xprop -id "$GAME_WIN" WM_CLASS | grep -qx "WM_CLASS(STRING) = $class" ||
    fail "$options gave $(xprop -id "$GAME_WIN" WM_CLASS)"
  kill "$GAME_PID"
  wait "$GAME_PID" 2>/dev/null || true
  echo "ok: $options gives $got"
done <<'EOF'
-geometry +10+20|Kaltora|404x479|"kaltora", "Kaltora"
-g 800x600+30+40 -na Other -ti Elsewhere|Elsewhere|800x600|"Other", "Other"
EOF
