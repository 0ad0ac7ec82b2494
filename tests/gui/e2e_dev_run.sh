#!/usr/bin/env bash
# `./dev.sh run` into a fresh build folder: it configures no test suite, builds the game target
# and nothing else, and starts the game, whose Exit ends it with status 0.
# Usage: e2e_dev_run.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
src=$1
dir=$(realpath -m "$2")
work=$(mktemp -d)
trap 'kill "${GAME_PID:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
rm -rf "$dir"
cd "$work"
# dev.sh ends by exec-ing the game, so its process is the game's.
KALTORA_RUN_BUILD=$dir "$src/dev.sh" run -geometry +0+0 >run.log 2>game.err &
GAME_PID=$!
GAME_WIN=$(timeout 500 xdotool search --sync --name '^Kaltora$' | head -1) ||
  fail "no Kaltora window from ./dev.sh run: $(tail -n 20 run.log game.err)"
[ "$(wait_board_stable)" = "...........................LD......DL..........................." ] ||
  fail "the game from ./dev.sh run draws no starting position"
choose_exit

grep -qx 'BUILD_TESTING:BOOL=OFF' "$dir/CMakeCache.txt" || fail "run configured the test suites"
[ ! -e "$dir/tests" ] && [ ! -e "$dir/bench" ] || fail "run configured tests/ or bench/"
# What was built: the static libraries and the ELF programs, outside CMake's own scratch files.
built=$(cd "$dir" && find . -path '*/CMakeFiles' -prune -o -type f -print | sort |
  while read -r f; do
    case $f in
      *.a) echo "$f" ;;
      *) [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" != 177ELF ] || echo "$f" ;;
    esac
  done | tr '\n' ' ')
want="./app/kaltora ./app/libapp_shell.a ./bitboard/libbitboard.a ./engine/libengine.a "
want="$want./support/libchild_process.a ./support/libnotation.a ./support/libstandard_fds.a "
[ "$built" = "$want" ] || fail "run built: $built (only the game's wanted: $want)"
echo "ok: ./dev.sh run built only $built"
