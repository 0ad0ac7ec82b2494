#!/usr/bin/env bash
# The packaged game as a user meets it: the .deb unpacked into a temporary root with dpkg-deb,
# started through its launcher from a folder without img/, with a toolkit option passed on.
# Checks the discs, the place asked for, the window's class and icons, the About box's title,
# the files left in a fresh home folder, and the exit statuses.
# Usage: e2e_package.sh DEB [SCREENSHOT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../gui/x_helpers.sh"
deb=$(realpath "$1")
keep=${2:-}
work=$(mktemp -d)
trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
launcher=$work/root/usr/games/kaltora
[ -x "$launcher" ] || fail "no usr/games/kaltora in $deb"
mkdir "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
export HOME=$work/home

# launch ARGS...: the unpacked launcher in the background; sets GAME_PID and GAME_WIN.
launch() {
  "$launcher" "$@" 2>game.err &
  GAME_PID=$!
  GAME_WIN=$(timeout 20 xdotool search --sync --name '^Kaltora$' | head -1) ||
    fail "no Kaltora window appeared: $(cat game.err)"
}

launch -geometry +37+53
start="...........................LD......DL..........................."
[ "$(wait_board_stable)" = "$start" ] || fail "no discs drawn from a folder without img/"
[ ! -s game.err ] || fail "the game complained: $(cat game.err)"
[ -n "$keep" ] && shot "$keep"

place=$(xdotool getwindowgeometry "$GAME_WIN" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$place" = 37,53 ] || fail "-geometry +37+53 put the window at $place"

class=$(xprop -id "$GAME_WIN" WM_CLASS)
[ "$class" = 'WM_CLASS(STRING) = "kaltora", "Kaltora"' ] || fail "window class: $class"

# The icon property offers every installed size, each against its installed file pixel by pixel
# at a few places: the transparent corner and the middle of each of the four discs.
# xprop reads only the first 250,000 bytes of a property unless told more.
icon=$(xprop -len 4000000 -id "$GAME_WIN" -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON |
  sed 's/^_NET_WM_ICON=//; s/ //g')
IFS=, read -r -a values <<<"$icon"
hicolor=$work/root/usr/share/icons/hicolor
sizes() { printf '%s\n' "$@" | sort -n | tr '\n' ' '; }
installed=$(cd "$hicolor" && sizes [0-9]*x[0-9]*)
offered=""
at=0
while [ "$at" -lt ${#values[@]} ]; do
  w=${values[$at]} h=${values[$((at + 1))]:-0}
  [ "$w" -gt 0 ] && [ "$h" -gt 0 ] && [ $((at + 2 + w * h)) -le ${#values[@]} ] ||
    fail "_NET_WM_ICON has a broken picture at value $at: ${w}x$h"
  offered+="${w}x$h "
  png=$hicolor/${w}x$h/apps/kaltora.png
  [ -f "$png" ] || fail "the window offers a ${w}x$h icon that is not installed"
  q=$((w / 4))
  for xy in 0,0 $q,$q $((3 * q)),$q $q,$((3 * q)) $((3 * q)),$((3 * q)); do
    x=${xy%,*} y=${xy#*,}
    want=$(convert "$png" -depth 8 -crop "1x1+$x+$y" txt:- |
      sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\4 \1 \2 \3/p' |
      { read -r a r g b; echo $(((a << 24) | (r << 16) | (g << 8) | b)); })
    got=${values[$((at + 2 + y * w + x))]}
    [ "$got" = "$want" ] || fail "${w}x$h icon pixel ($x,$y) is $got, the icon file has $want"
  done
  at=$((at + 2 + w * h))
done
# shellcheck disable=SC2086 # one word a size
[ "$(sizes $offered)" = "$installed" ] ||
  fail "the window offers icons of $offered, the package installs $installed"
[ "$(wc -w <<<"$offered")" -ge 8 ] || fail "the window offers only $offered"

choose_exit # and its status is 0, through the launcher
echo "ok: unpacked launcher draws the discs at +37+53, class kaltora/Kaltora, icons ${offered% }; Exit 0"
left=$(cd "$HOME" && find . -mindepth 1 | sort)
[ -z "$left" ] || fail "starting and ending the game left in the home folder: $left"

# The dialogs: the About box has a title; the toolkit's options file, which a dialog's focused
# button makes the toolkit read and write back, is the only file, and holds nothing.
launch
wait_board_stable >/dev/null
set_level 0 1
click_window "$GAME_WIN" 150 12
about=$(timeout 10 xdotool search --sync --onlyvisible --name '^About Kaltora$' | head -1) ||
  fail "no window titled About Kaltora"
name=$(xprop -id "$about" WM_NAME)
[ "$name" = 'WM_NAME(STRING) = "About Kaltora"' ] || fail "About box: $name"
xdotool mousemove --window "$about" 20 20 key Return
about_closed() { ! xdotool search --onlyvisible --name '^About Kaltora$' >/dev/null 2>&1; }
wait_for "the About box to close" about_closed
choose_exit
left=$(cd "$HOME" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./.fltk ./.fltk/fltk.org ./.fltk/fltk.org/fltk.prefs " ] ||
  fail "Options and About left in the home folder: $left"
! grep -v -E '^(;.*|\[.*\]|)$' "$HOME/.fltk/fltk.org/fltk.prefs" ||
  fail "the toolkit's options file holds entries"
echo "ok: About box titled About Kaltora; only the toolkit's empty options file in the home folder"

# Escape closes the window as in every program on this toolkit, also with status 0.
launch
wait_board_stable >/dev/null
xdotool mousemove --window "$GAME_WIN" 200 200
xdotool key Escape
for _ in $(seq 1 50); do kill -0 "$GAME_PID" 2>/dev/null || break; sleep 0.2; done
kill -0 "$GAME_PID" 2>/dev/null && fail "Escape did not close the window"
status=0
wait "$GAME_PID" || status=$?
[ "$status" = 0 ] || fail "exit status $status after Escape"
echo "ok: Escape ends it with status 0"

# Through a link elsewhere (as in ~/bin), a display that is not there: the game's own error and
# failure status come back through the launcher.
ln -s "$launcher" "$work/kaltora-link"
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
status=0
timeout 20 "$work/kaltora-link" -display ":$n" 2>err.txt || status=$?
[ "$status" != 0 ] && [ "$status" != 124 ] || fail "status $status without a display"
grep -i display err.txt | grep -q ":$n" || fail "no error naming display :$n: $(cat err.txt)"
echo "ok: through a link, a missing display gives status $status: $(head -1 err.txt)"
