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

# --help and --version are the launcher's own: answered without a display, status 0.
version=$("$prefix/games/kaltora-engine" --version)
no_display="kaltora: no display is set: set DISPLAY or give -display host:n"
for option in --help --version; do
  status=0
  env -u DISPLAY "$exec_line" -geometry +0+0 "$option" >"out$option.txt" 2>err.txt || status=$?
  [ "$status" = 0 ] || fail "status $status for $option: $(cat err.txt)"
  [ ! -s err.txt ] || fail "$option wrote to stderr: $(cat err.txt)"
done
[ "$(cat out--version.txt)" = "kaltora ${version#kaltora-engine }" ] ||
  fail "--version: $(cat out--version.txt)"
grep -q '^usage: kaltora ' out--help.txt || fail "--help gives no usage line: $(cat out--help.txt)"
for option in '-di\[splay\]' '-g\[eometry\]' '-na\[me\]' '-nok\[bd\]' --version; do
  grep -q -- "^ *$option" out--help.txt || fail "--help does not list $option"
done
# They are the launcher's only where the toolkit would read them as options: past the
# toolkit's options and their values, and not as a value or after a word the toolkit does not
# take, where the game gets them (and, without a display, says that none is set).
while read -r want args_line; do
  read -r -a args <<<"$args_line"
  status=0
  env -u DISPLAY "$exec_line" "${args[@]}" >out.txt 2>err.txt || status=$?
  if [ "${args[-1]}" = --version ] && [ "$(cat out.txt)" = "kaltora ${version#kaltora-engine }" ]; then
    answered=yes
  elif grep -q '^usage: kaltora ' out.txt; then
    answered=yes
  else
    answered=no
  fi
  [ "$answered" = "$want" ] || fail "answered by the launcher: $answered (not $want) for ${args[*]}: $(cat out.txt err.txt)"
  if [ "$want" = yes ]; then
    [ "$status" = 0 ] && [ ! -s err.txt ] || fail "status $status for ${args[*]}: $(cat err.txt)"
    # The toolkit itself takes every word before the last as its options.
    env -u DISPLAY "$prefix/libexec/kaltora/kaltora" "${args[@]:0:${#args[@]}-1}" 2>err.txt || true
    ! grep -q 'options are:' err.txt || fail "the toolkit does not take ${args[*]:0:${#args[@]}-1}"
  else
    [ "$status" = 1 ] && [ ! -s out.txt ] && [ "$(tail -n 1 err.txt)" = "$no_display" ] ||
      fail "the game did not get ${args[*]}: status $status, $(cat out.txt err.txt)"
  fi
  echo "ok: ${args[*]}: $([ "$want" = yes ] && echo "the launcher's" || echo "the game's")"
done <<'EOF2'
yes --version
yes -geometry +0+0 --help
yes -g 800x600+30+40 -na Other -i -nok -Dnd -TO --version
yes -di :5000 -ti Elsewhere -bg2 red -fg blue -s gtk+ -kbd -notooltips --help
yes -geometry =10x20-5+0 -background grey --version
no -title --version
no -ti --help
no -name --version
no -geometry nonsense --version
no -g X10 --version
no -g --version
no stray --version
no -bogus --help
no -t --version
no -- --version
no - --help
EOF2
# With a display: the window is titled --version.
"$exec_line" -title --version -geometry +0+0 2>game.err &
GAME_PID=$!
GAME_WIN=$(timeout 20 xdotool search --sync --name '^--version$' | head -1) ||
  fail "no window titled --version: $(cat game.err)"
choose_exit
echo "ok: -title --version titles the window --version"

# Each option is written as the toolkit's own list writes it, in --help and in kaltora(6).
toolkit=$(env -u DISPLAY "$prefix/libexec/kaltora/kaltora" --no-such-option 2>&1 >/dev/null |
  sed -n 's/^ \(-.*\)$/\1/p') || true
[ -n "$toolkit" ] || fail "the toolkit listed no options"
manual=$(sed -n '/^\.SH OPTIONS/,/^\.SH FILES/s/^\.BI\{0,1\} \\\(-[a-z][^ ]*\)\( "\(.*\)"\)\{0,1\}$/\1\3/p' \
  "$prefix/share/man/man6/kaltora.6" | sed 's/\\-/-/g')
help=$(sed -n 's/^  \(-[a-z][^ ]*\( [^ ][^ ]*\)\{0,1\}\)  .*/\1/p' out--help.txt)
help+=$'\n'$(sed -n 's/^  \(-bg .*\)$/\1/p' out--help.txt | tr ',' '\n' | sed 's/^ *//')
for text in help manual; do
  while read -r form; do
    [ -n "$form" ] || continue
    grep -qxF -- "$form" <<<"$toolkit" || fail "$text writes '$form', not as the toolkit: $toolkit"
  done <<<"${!text}"
done
[ "$(wc -l <<<"$manual")" = "$(wc -l <<<"$toolkit")" ] ||
  fail "kaltora(6) lists $(wc -l <<<"$manual") toolkit options, the toolkit $(wc -l <<<"$toolkit")"
echo "ok: --help and --version answered by the launcher without a window, options as the toolkit writes them"

# A launcher with no data folder beside it says so and ends with status 1, as kaltora(6) has it.
mkdir -p "$work/lone/games" && cp "$prefix/games/kaltora" "$work/lone/games/"
status=0
env -u DISPLAY "$work/lone/games/kaltora" >out.txt 2>err.txt || status=$?
[ "$status" = 1 ] || fail "status $status without a data folder"
grep -qx "kaltora: no data folder at $work/lone/games/.*" err.txt && [ ! -s out.txt ] ||
  fail "without a data folder: $(cat out.txt err.txt)"
echo "ok: without a data folder: $(cat err.txt), status 1"

# With an empty PATH, through a link in another folder: the discs are drawn, and ps and
# WM_COMMAND name the launcher itself, a command that works from any folder.
mkdir "$work/links" && ln -s "$exec_line" "$work/links/kaltora"
start_game env PATH= "$work/links/kaltora"
b=$(wait_board_stable)
[ "$(at "$b" 3 3)$(at "$b" 4 3)" = LD ] || fail "no discs with an empty PATH: $b $(cat game.err)"
[ ! -s game.err ] || fail "the launcher complained with an empty PATH: $(cat game.err)"
launcher=$(realpath "$exec_line")
command=$(xprop -id "$GAME_WIN" WM_COMMAND)
[ "$command" = "WM_COMMAND(STRING) = { \"$launcher\", \"-geometry\", \"+0+0\" }" ] ||
  fail "WM_COMMAND: $command"
argv0=$(tr '\0' '\n' <"/proc/$GAME_PID/cmdline" | head -n 1)
[ "$argv0" = "$launcher" ] || fail "ps shows $argv0"
choose_exit
echo "ok: an empty PATH and a link: discs drawn, WM_COMMAND and ps show $launcher"
