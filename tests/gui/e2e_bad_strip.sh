#!/usr/bin/env bash
# The real game with a picture file that is no regular file or declares an impossible size:
# within seconds a window without discs, one warning line naming the file, a click taken
# without harm, and Game/Exit with status 0. Only the real program shows that a FIFO cannot
# hold up its start-up and that a header declaring an overflowing size cannot bring it down;
# every other kind of bad file is the loader's own table in gui_tests.
# Usage: e2e_bad_strip.sh KALTORA IMG_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
bin=$1
enter_game_dir "$2"

# A PNG signature and an IHDR chunk declaring WIDTH x HEIGHT (8 hex digits each), 33 bytes.
header_png() {
  printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR'
  printf "$(printf '%s%s' "$1" "$2" | sed 's/../\\x&/g')"
  printf '\x08\x06\x00\x00\x00\x00\x00\x00\x00'
}

empty_board="................................................................"
for kind in fifo overflow; do
  rm -rf img/classic1.png
  case $kind in
    fifo) mkfifo img/classic1.png ;;
    overflow) header_png ffffffff ffffffff >img/classic1.png ;;
  esac
  # start_game gives up after 20 s without a window, so a picture file that blocks fails here.
  start_game "$bin"
  [ "$(wc -l <game.err)" = 1 ] || fail "$kind: not one warning line: $(cat game.err)"
  grep -q '^kaltora: cannot read ./img/classic1.png' game.err ||
    fail "$kind: the warning does not name the file: $(cat game.err)"
  [ "$(wait_board_stable)" = "$empty_board" ] || fail "$kind: discs drawn without a picture"
  click_square 3 2
  choose_exit
  echo "ok: $kind: $(cat game.err)"
done
