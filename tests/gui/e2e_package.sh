#!/usr/bin/env bash
# The packaged game as a user meets it: the .deb unpacked into a temporary root with dpkg-deb,
# started through its launcher from a folder without img/, with a toolkit option passed on.
# Checks the discs, the place asked for, the window's class and icon, and the exit statuses.
# Usage: e2e_package.sh DEB [SCREENSHOT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
deb=$(realpath "$1")
keep=${2:-}
work=$(mktemp -d)
trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
launcher=$work/root/usr/games/kaltora
[ -x "$launcher" ] || fail "no usr/games/kaltora in $deb"
mkdir "$work/elsewhere"
cd "$work/elsewhere"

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

# The icon property against the installed icon file, pixel by pixel at a few places: the
# transparent corner and the middle of each of the four discs.
icon=$(xprop -id "$GAME_WIN" -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON |
  sed 's/^_NET_WM_ICON=//; s/ //g')
[ "$icon" != "${icon#128,128,}" ] || fail "_NET_WM_ICON is not a 128x128 picture: ${icon:0:80}"
IFS=, read -r -a values <<<"$icon"
[ ${#values[@]} = $((2 + 128 * 128)) ] || fail "_NET_WM_ICON holds ${#values[@]} values"
png=$work/root/usr/share/icons/hicolor/128x128/apps/kaltora.png
for xy in 0,0 32,32 96,32 32,96 96,96; do
  x=${xy%,*} y=${xy#*,}
  want=$(convert "$png" -depth 8 -crop "1x1+$x+$y" txt:- |
    sed -n 's/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\4 \1 \2 \3/p' |
    { read -r a r g b; echo $(((a << 24) | (r << 16) | (g << 8) | b)); })
  got=${values[$((2 + y * 128 + x))]}
  [ "$got" = "$want" ] || fail "icon pixel ($x,$y) is $got, the icon file has $want"
done

choose_exit # and its status is 0, through the launcher
echo "ok: unpacked launcher draws the discs at +37+53, class kaltora/Kaltora, the icon; Exit 0"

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
