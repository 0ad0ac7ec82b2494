#!/usr/bin/env bash
# `./dev.sh run` in a copy of the tree whose build/ holds the configured test suites: it builds
# the game alone in build-game/ (no test suite there, the game's target and nothing else),
# starts the game, whose Exit ends it with status 0, and leaves build/'s tests as they were.
# An install from build-game/ as run left it fails before it writes anything; once everything
# is built there, it installs both programs.
# Usage: e2e_dev_run.sh SOURCE_DIR WORK_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_helpers.sh"
src=$1
work=$(realpath -m "$2")
trap 'kill "${GAME_PID:-}" 2>/dev/null || true' EXIT
rm -rf "$work"
mkdir -p "$work/tree"
tar -C "$src" --exclude=./.git --exclude='./build*' --exclude=./dist --exclude='./obj-*' -cf - . |
  tar -C "$work/tree" -xf -
tree=$work/tree
cmake --preset normal -S "$tree" >"$work/configure.log" 2>&1 ||
  fail "cmake --preset normal: $(tail -n 20 "$work/configure.log")"
tests_before=$(ctest --test-dir "$tree/build" -N | tail -n 1)
[[ $tests_before =~ ^Total\ Tests:\ [1-9] ]] || fail "no tests configured in build/: $tests_before"

cd "$work"
# dev.sh ends by exec-ing the game, so its process is the game's.
"$tree/dev.sh" run -geometry +0+0 >run.log 2>game.err &
GAME_PID=$!
GAME_WIN=$(timeout 500 xdotool search --sync --name '^Kaltora$' | head -1) ||
  fail "no Kaltora window from ./dev.sh run: $(tail -n 20 run.log game.err)"
[ "$(wait_board_stable)" = "...........................LD......DL..........................." ] ||
  fail "the game from ./dev.sh run draws no starting position"
choose_exit

dir=$tree/build-game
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

grep -qx 'BUILD_TESTING:BOOL=ON' "$tree/build/CMakeCache.txt" || fail "run turned build/'s tests off"
tests_after=$(ctest --test-dir "$tree/build" -N | tail -n 1)
[ "$tests_after" = "$tests_before" ] || fail "build/ had '$tests_before', after run '$tests_after'"
echo "ok: build/ still has its tests ($tests_after)"

status=0
cmake --install "$dir" --prefix "$work/prefix" >install.log 2>&1 || status=$?
[ "$status" != 0 ] || fail "installed from a build without the engine tool"
said=$(tr -s ' \n' '  ' <install.log)
grep -q 'engine_tool/kaltora-engine is not built, so nothing was installed' <<<"$said" ||
  fail "the failed install does not say what is missing: $(cat install.log)"
[ ! -e "$work/prefix" ] || fail "the failed install wrote: $(cd "$work/prefix" && find . -type f)"
echo "ok: an install from the game alone fails, writing nothing"
cmake --build "$dir" -j 4 >build.log 2>&1 || fail "building everything: $(tail -n 20 build.log)"
cmake --install "$dir" --prefix "$work/prefix" >install.log 2>&1 ||
  fail "install after building everything: $(tail -n 20 install.log)"
[ -x "$work/prefix/games/kaltora-engine" ] && [ -x "$work/prefix/libexec/kaltora/kaltora" ] ||
  fail "the install after building everything lacks a program"
echo "ok: built whole, build-game/ installs both programs"
