#!/usr/bin/env bash
# Installs into a temporary prefix and starts the installed copy the way its desktop entry
# does, running its Exec from an unrelated working directory: the launcher finds the pictures.
# Usage: e2e_install.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
build=$1
work=$(mktemp -d)
trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"
entry=$prefix/share/applications/kaltora.desktop
[ -x "$prefix/games/kaltora" ] || fail "games/kaltora not installed"
[ -x "$prefix/libexec/kaltora/kaltora" ] || fail "libexec/kaltora/kaltora not installed"
[ -x "$prefix/games/kaltora-engine" ] || fail "games/kaltora-engine not installed"
[ -f "$prefix/share/man/man6/kaltora.6" ] || fail "no kaltora(6)"
[ -f "$entry" ] || fail "no desktop entry"
[ -f "$prefix/share/games/kaltora/img/classic1.png" ] || { echo "no sprite strip installed: skipped"; exit 77; }
grep -qx "Type=Application" "$entry" || fail "entry is not an application"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$exec_line" = "$prefix/games/kaltora" ] || fail "Exec=$exec_line"

mkdir "$work/run" && cd "$work/run" # a working directory without img/
start_game $exec_line
b=$(wait_board_stable)
centre="$(at "$b" 3 3)$(at "$b" 4 3)$(at "$b" 3 4)$(at "$b" 4 4)"
[ "$centre" = LDDL ] || fail "installed copy draws no discs on the centre squares: $b"
grep -q "cannot" game.err 2>/dev/null && fail "warning: $(cat game.err)"
choose_exit
echo "ok: installed copy runs from its entry's Exec in any folder and draws the discs"
