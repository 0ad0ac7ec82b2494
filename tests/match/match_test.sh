#!/usr/bin/env bash
# The match command against engines that break the protocol or the rules: every fault is
# reported for every game with a clear reason, counted, and the run ends (status 1), never
# hangs. Usage: match_test.sh TOOL [GTP_RHINO]
set -u
tool=$1
[[ $tool == */* && $tool != /* ]] && tool=$PWD/$tool  # some cases run from another folder
fake=$(dirname "$0")/fake_gtp.sh
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# FAULT and the reason the match must give; the fake plays one opening, so both games meet
# the fault at the opponent's first genmove (or at the opening's first play).
cases=(
  "taken|opponent: illegal move D4 for (black|white) \(the square is taken\)"
  "illegal|opponent: illegal move A1 for (black|white) after f5d6c3d3"
  "garbage|opponent: genmove answered 'xyzzy', no square of the board"
  "pass|opponent: pass for (black|white), which has [0-9]+ legal moves?"
  "refuse|opponent: refused 'genmove (black|white)': 'no move'"
  "refuse-play|opponent: refused 'play black F5': 'no'"
  "no-sign|opponent: protocol error: answer '[0-9]+ D3' starts with neither = nor \?"
  "other-id|opponent: protocol error: answer '=[0-9]+ D3' to command [0-9]+ has another id"
  "spaced-ids|opponent: pass for (black|white), which has [0-9]+ legal moves?"
  "die|opponent: exited with status 3 with no answer to 'genmove (black|white)'"
  "hang|opponent: no answer to 'genmove (black|white)' within 1 s"
  "close|opponent: closed its output, still running, with no answer to 'genmove (black|white)'"
)
for c in "${cases[@]}"; do
  fault=${c%%|*} reason=${c#*|}
  start=$SECONDS
  out=$(timeout 60 "$tool" match --openings 1 --jobs 2 --timeout 1 --seed 1 -- bash "$fake" "$fault" 2>&1)
  status=$?
  [ $status -eq 1 ] || fail "$fault: status $status, not 1: $out"
  n=$(grep -cE "^kaltora-engine: match: game [12] \(f5d6c3d3, Kaltora (black|white)\): $reason" <<<"$out")
  [ "$n" -eq 2 ] || fail "$fault: $n of 2 games report /$reason/: $out"
  grep -qE '^ +2( +[0-9]+){3} .* +2$' <<<"$out" || fail "$fault: the table does not count 2 errors: $out"
  # No game ended, so there is no score and no mean lead to show.
  grep -qE '^ +2 +0 +0 +0 +- +- ' <<<"$out" || fail "$fault: a score without a finished game: $out"
  [ $((SECONDS - start)) -le 20 ] || fail "$fault: took $((SECONDS - start)) s"
done

# Faults that show only once a whole game has been played, by GRhino's engine behind the fake.
rhino=${2:-}
if [ -n "$rhino" ]; then
  out=$(timeout 60 "$tool" match --openings 1 --jobs 2 --seed 1 -- bash "$fake" swapped-score "$rhino" 2>&1)
  [ $? -eq 1 ] && [ "$(grep -cE "opponent: final_score '[BW]\+[0-9]+', but the board has [0-9]+-[0-9]+$" <<<"$out")" -eq 2 ] ||
    fail "swapped score: $out"
  out=$(timeout 60 "$tool" match --openings 1 --jobs 2 --seed 1 -- bash "$fake" quit-status "$rhino" 2>&1)
  [ $? -eq 1 ] && [ "$(grep -c "opponent: exited with status 7 after quit$" <<<"$out")" -eq 2 ] ||
    fail "exit status after quit: $out"
  # Edax's framing, "= ID text", on whole games.
  out=$(timeout 60 "$tool" match --openings 1 --jobs 2 --seed 1 -- bash "$fake" spaced-ids "$rhino" 2>&1)
  [ $? -eq 0 ] && grep -qE '^ +2( +[0-9]+){3} .* +0$' <<<"$out" || fail "Edax's framing: $out"
  out=$(timeout 60 "$tool" match --openings 1 --jobs 2 --seed 1 -- bash "$fake" none "$rhino" 2>&1)
  [ $? -eq 0 ] && grep -qE '^ +2 +[0-9]+ +[0-9]+ +[0-9]+ +[0-9.]+% +[-+][0-9.]+ ' <<<"$out" ||
    fail "GRhino behind the fake, with no fault: $out"
fi

# --dir DIR: each game's opponent runs in DIR/K, K the game's number; a command given by a
# relative path is still found from here.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/games"
cp "$fake" "$scratch/fake.sh"
chmod +x "$scratch/fake.sh"
printf '#!/usr/bin/env bash\npwd >started_in\nexec "%s" "$@"\n' "$scratch/fake.sh" >"$scratch/where.sh"
chmod +x "$scratch/where.sh"
out=$(cd "$scratch" && timeout 60 "$tool" match --openings 1 --jobs 2 --dir games -- ./where.sh spaced-ids 2>&1)
[ $? -eq 1 ] && [ "$(grep -c "opponent: pass for" <<<"$out")" -eq 2 ] || fail "--dir: $out"
for k in 1 2; do
  [ "$(cat "$scratch/games/$k/started_in" 2>&1)" = "$(cd "$scratch/games/$k" 2>&1 && pwd)" ] ||
    fail "--dir: game $k's opponent did not start in games/$k: $(ls -R "$scratch")"
done
[ ! -e "$scratch/started_in" ] || fail "--dir: an opponent started in the match's own folder"
# A game's folder that cannot be entered fails that game, with the reason; no other.
mkdir "$scratch/games3" && touch "$scratch/games3/2"
out=$(cd "$scratch" && timeout 60 "$tool" match --openings 1 --dir games3 -- ./where.sh spaced-ids 2>&1)
[ $? -eq 1 ] && grep -q "game 2 .*opponent: cannot enter 'games3/2': Not a directory$" <<<"$out" &&
  grep -q "game 1 .*opponent: pass for" <<<"$out" || fail "--dir with a game's folder taken: $out"
# A DIR that is no folder is bad input.
touch "$scratch/games2"
out=$(timeout 60 "$tool" match --openings 1 --dir "$scratch/games2" -- ./x 2>&1)
[ $? -eq 2 ] && grep -q "is no folder" <<<"$out" || fail "--dir on a file: $out"
out=$(timeout 60 "$tool" match --openings 1 --dir "$scratch/none" -- ./x 2>&1)
[ $? -eq 2 ] && grep -q "No such file or directory" <<<"$out" || fail "--dir on nothing: $out"
out=$(timeout 60 "$tool" match --openings 1 --dir a --dir b -- ./x 2>&1)
[ $? -eq 2 ] && grep -q "given twice" <<<"$out" || fail "--dir twice: $out"

# Every process an engine started ends with its game, also one in a session of its own, and
# when match itself is stopped by TERM or KILL.
pids=$scratch/pids
alive() { # how many of the noted processes still run (a zombie does not)
  local p n=0
  for p in $(cat "$pids"); do
    case $(sed -E 's/.*\) (.).*/\1/' "/proc/$p/stat" 2>/dev/null) in "" | Z) ;; *) n=$((n + 1)) ;; esac
  done
  echo $n
}
settled() { # waits up to 5 s for every noted process to be gone
  local k
  for k in $(seq 50); do [ "$(alive)" -eq 0 ] && return 0; sleep 0.1; done
  return 1
}
: >"$pids"
out=$(FAKE_PIDS=$pids timeout 60 "$tool" match --openings 1 --jobs 2 -- bash "$fake" pass 2>&1)
[ "$(wc -l <"$pids")" -eq 6 ] || fail "orphans: the fakes noted $(wc -l <"$pids") processes, not 6: $out"
settled || fail "orphans: $(alive) of an engine's processes outlived the match"
for sig in TERM KILL; do
  : >"$pids"
  FAKE_PIDS=$pids "$tool" match --openings 1 --jobs 2 -- bash "$fake" hang >/dev/null 2>&1 &
  match=$!
  for k in $(seq 100); do [ "$(wc -l <"$pids")" -ge 6 ] && break; sleep 0.1; done
  [ "$(alive)" -eq 6 ] || fail "match killed by $sig: $(alive) of 6 engine processes started"
  kill -$sig $match
  wait $match 2>/dev/null
  status=$?
  [ $status -eq $((128 + $(kill -l $sig))) ] || fail "match killed by $sig: status $status"
  settled || fail "match killed by $sig: $(alive) of an engine's processes kept running"
done

# A program that cannot be started is named.
out=$("$tool" match --openings 1 -- /nonexistent/engine 2>&1)
[ $? -eq 1 ] && grep -q "cannot run '/nonexistent/engine': No such file or directory" <<<"$out" ||
  fail "missing engine: $out"
# Bad options are refused before any game.
for bad in "--openings 0" "--openings 61" "--level 4" "--jobs 0" "--timeout 0" "--seed 4294967290"; do
  out=$("$tool" match $bad -- true 2>&1)
  [ $? -eq 2 ] && [ "$(wc -l <<<"$out")" -eq 1 ] || fail "match $bad: $out"
done
out=$("$tool" match --openings 1 2>&1)
[ $? -eq 2 ] && grep -q "needs -- and the opponent" <<<"$out" || fail "no command: $out"

[ $failures -eq 0 ] && echo "ok: every fault reported and counted"
exit $((failures > 0))
