#!/usr/bin/env bash
# e2e_quarry.sh ENGINE QUARRY GTP_RHINO OUT: Quarry, started on a fresh home folder whose
# ~/.quarry names `ENGINE gtp --level 1` and GRhino, plays one whole game between them through
# its New Game dialog and is quit through its own window. Its GTP logs must show the game to
# its end, every move legal on a fresh gtp session, a forced pass, and an answer from Kaltora
# to every command. The pictures are left in OUT. Expects DISPLAY (own_display.sh).
set -euo pipefail
engine=$1 quarry=$2 rhino=$3 out=$4
# Kaltora plays Black, since GRhino picks its first move at random but plays the rest alike
# every time; with this seed (QUARRY_SEED tries another), the game is the same every time and
# Kaltora must pass four times, White being named again each time.
seed=${QUARRY_SEED:-2}

fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
quarry_pid=
finish() {
  [ -z "$quarry_pid" ] || kill "$quarry_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
mkdir -p "$work/home" "$out"
rm -f "$out"/quarry-*.png

# The entries as Quarry writes them itself, but for the screen names, which are fixed here so
# that the set-up can name each engine whatever its version.
cat >"$work/home/.quarry" <<EOF
[GTP Engine "Kaltora Level one"]
Screen name format	= "Kaltora Level one"
Name			= "Kaltora"
Command line		= "$engine gtp --level 1 --seed $seed"
Supported games		= "Reversi"

[GTP Engine "GRhino level 2"]
Screen name format	= "GRhino level 2"
Name			= "GRhino"
Command line		= "$rhino -l 2 -b 0"
Supported games		= "Reversi"

[New Game Parameters]
Game			= "Reversi"
White is computer	= true
Engine playing white	= "GRhino level 2"
Black is computer	= true
Engine playing black	= "Kaltora Level one"
EOF

shot() { xwd -id "$1" -silent | convert xwd:- "$out/$2"; }

HOME=$work/home "$quarry" --gtp-log="$work/gtp" >"$work/quarry.out" 2>&1 &
quarry_pid=$!
centre=$(timeout 20 xdotool search --sync --name '^Quarry Control Center$' | head -1) ||
  fail "no Quarry Control Center window"
# Windows open at the top left, there being no window manager: the buttons are where they are
# in the pictures.
dialog=
for i in $(seq 1 20); do
  xdotool mousemove --window "$centre" 96 25 click 1  # New Game
  sleep 1
  dialog=$(xdotool search --onlyvisible --name '^New Game$' 2>/dev/null | head -1) || true
  [ -z "$dialog" ] || break
done
[ -n "$dialog" ] || fail "no New Game dialog after 20 clicks"
shot "$dialog" quarry-players.png
# Forward and then Play, which take the same place on the dialog's two pages; a click lost to a
# busy machine is made again.
board=
for i in $(seq 1 20); do
  board=$(xdotool search --name ' vs\. ' 2>/dev/null | head -1) || true
  [ -z "$board" ] || break
  [ "$i" != 2 ] || shot "$dialog" quarry-rules.png
  xdotool mousemove --window "$dialog" 440 422 click 1
  sleep 1
done
[ -n "$board" ] || fail "no game window after 20 clicks on Forward and Play"

# Quarry's engines are no children of it; their logs are named after them. The game is over
# (or stuck, which the log shows) once neither has read or computed anything for 5 s.
pids=()
for i in $(seq 1 100); do
  mapfile -t pids < <(ls "$work" | sed -n 's/^gtp\.\([0-9]*\)$/\1/p')
  [ ${#pids[@]} -lt 2 ] || break
  sleep 0.1
done
[ ${#pids[@]} -eq 2 ] || fail "Quarry started ${#pids[@]} engines, not 2: $(cat "$work/quarry.out")"
activity() {
  local p
  for p in "${pids[@]}"; do
    if [ -r "/proc/$p/stat" ]; then
      cut -d' ' -f14,15 "/proc/$p/stat"
      grep '^rchar' "/proc/$p/io" 2>/dev/null || true
    fi
  done
}
last=$(activity) still=0
for i in $(seq 1 600); do
  sleep 0.5
  now=$(activity)
  if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
  last=$now
  [ $still -lt 10 ] || break
done
[ $still -ge 10 ] || fail "the engines were still busy after 300 s"
shot "$board" quarry-end.png

# Quit through the game window's File menu key, without saving the record.
xdotool windowfocus --sync "$board"
xdotool key ctrl+q
sleep 1
xdotool key alt+w
for i in $(seq 1 100); do kill -0 "$quarry_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$quarry_pid" 2>/dev/null; then
  xwd -root -silent | convert xwd:- "$out/quarry-stuck.png"
  fail "Quarry did not quit (see $out/quarry-stuck.png)"
fi
wait "$quarry_pid" || fail "Quarry exited with status $?: $(cat "$work/quarry.out")"
quarry_pid=

# A log as one line a command: the command, a tab, the answer's lines joined by '|'.
exchanges() {
  awk '/^> / { if (cmd != "") print cmd "\t" ans; cmd = substr($0, 3); ans = ""; next }
       /^  $/ { next }
       /^  / { ans = ans (ans == "" ? "" : "|") substr($0, 3) }
       END { if (cmd != "") print cmd "\t" ans }' "$1"
}
kaltora_log= other_log=
for p in "${pids[@]}"; do
  if exchanges "$work/gtp.$p" | grep -q $'^name\t= Kaltora$'; then kaltora_log=$work/gtp.$p; else other_log=$work/gtp.$p; fi
done
[ -n "$kaltora_log" ] && [ -n "$other_log" ] || fail "no log of Kaltora's: $(ls "$work")"
cp "$kaltora_log" "$out/quarry-kaltora.gtp"
cp "$other_log" "$out/quarry-grhino.gtp"

unanswered=$(exchanges "$kaltora_log" | grep -v $'\t=' || true)
[ -z "$unanswered" ] || fail "Kaltora did not answer with = to: $unanswered"

# The moves in order as `colour VERTEX`, from the answers to genmove and from play.
moves() {
  exchanges "$1" | awk -F'\t' '
    $1 ~ /^genmove / { split($1, c, " "); print c[2], substr($2, 3); next }
    $1 ~ /^play / { split($1, c, " "); print c[2], c[3] }'
}
moves "$kaltora_log" >"$work/moves"
moves "$other_log" >"$work/other-moves"
cmp -s "$work/moves" "$work/other-moves" || fail "the two engines saw different games"
grep -qi ' pass$' "$work/moves" && fail "a pass was sent or played: Quarry sends none"
n=$(wc -l <"$work/moves")
passes=$(awk 'NR > 1 && $1 == prev { n++ } { prev = $1 } END { print n + 0 }' "$work/moves")
kaltora_moves=$(exchanges "$kaltora_log" | grep -c '^genmove black' || true)
echo "Quarry's game: $n moves, $passes forced passes, $kaltora_moves by Kaltora"
[ "$passes" -ge 1 ] || fail "the game held no forced pass; choose another seed"
[ "$kaltora_moves" -ge 20 ] || fail "Kaltora made only $kaltora_moves moves"

# Replayed on a fresh session every move is legal, and neither side has a move left after it.
replay=$({
  awk '{ print "play", $1, $2 }' "$work/moves"
  printf 'genmove black\ngenmove white\n'
} | "$engine" gtp)
answers=$(printf '%s\n' "$replay" | grep -v '^$')
[ "$(printf '%s\n' "$answers" | grep -c '^= *$')" -eq "$n" ] ||
  fail "a move did not replay: $(printf '%s\n' "$answers" | grep -v '^= *$' | head -3)"
last=$(printf '%s\n' "$answers" | tail -2 | tr '\n' ' ' | tr A-Z a-z)
[ "$last" = "= pass = pass " ] ||
  fail "the game was not over after the last move: genmove answered $last"
echo "ok: Quarry played Kaltora against GRhino to the end, passes included"
