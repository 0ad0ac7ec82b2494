#!/usr/bin/env bash
# The engine tool where no process can be started (ulimit -u 1): what must still work does,
# and what cannot says why. Run as root, it drops to the user nobody, whose limit counts.
# Usage: no_fork_test.sh TOOL; status 77 (skipped) where the limit cannot be made to hold.
set -u
tool=$1
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Runs "$@" with no fork possible, or returns 77 when that cannot be arranged here.
as_limited=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "setpriv missing: skipped"; exit 77; }
  as_limited=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
limited() { # N COMMAND...: at most N processes of the user
  local most=$1
  shift
  # The sanitizers' leak check needs a thread of its own at exit, which the limit forbids.
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    "${as_limited[@]}" bash -c 'ulimit -u "$0" && exec "$@"' "$most" "$@"
}
unforked() { limited 1 "$@"; }
# The limit holds where even a command cannot start (sh, since bash retries a failed fork).
if [ "$(unforked sh -c '/bin/true && echo started' 2>/dev/null)" = started ]; then
  echo "the process limit does not hold here: skipped"
  exit 77
fi
unforked bash -c '[ -x "$0" ]' "$tool" 2>/dev/null || { echo "$tool out of reach: skipped"; exit 77; }

# NBoard: a record set up, hints, go in the middle game and in the random opening, each go
# asked twice; the same answers as a session that can fork.
start='BO[8 ---------------------------O*------*O--------------------------- *]'
input="nboard 2
set depth 6
set game (;GM[Othello]${start}B[F5]W[D6]B[C3]W[D3]B[C4];)
hint 3
go
go
set game (;GM[Othello]${start}B[F5];)
go
go
move D6
ping 1
"
answers() { grep -E '^(===|search|pong|set myname)' | sed -E 's#^(=== [A-H][1-8]).*#\1#'; }
free=$("$tool" nboard --seed 1 <<<"$input" 2>&1 | answers)
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
limited_out=$(unforked "$tool" nboard --seed 1 <<<"$input" 2>"$errors")
limited_err=$(cat "$errors")
[ -z "$limited_err" ] || fail "nboard without fork wrote to stderr: $limited_err"
[ "$(answers <<<"$limited_out")" = "$free" ] ||
  fail "nboard without fork: $(answers <<<"$limited_out") | with fork: $free"
[ "$(grep -c '^search ' <<<"$limited_out")" -eq 3 ] || fail "nboard without fork: no hints: $limited_out"
[ "$(grep -c '^=== ' <<<"$limited_out")" -eq 4 ] || fail "nboard without fork: no go answers: $limited_out"

# match: no game process can be started. The reason is given, the table printed, and the
# status is that of a failed game, not of bad input.
fake=$(cd "$(dirname "$0")" && pwd)/match/fake_gtp.sh
out=$(unforked "$tool" match --openings 2 --jobs 2 --timeout 5 -- bash "$fake" spaced-ids 2>&1)
status=$?
[ $status -eq 1 ] || fail "match without fork: status $status: $out"
grep -qE '^kaltora-engine: match: games 1 to 4 not played: cannot fork: [A-Z][a-z]+' <<<"$out" ||
  fail "match without fork: no reason: $out"
grep -qE '^ +4 +0 +0 +0 +- +- .* +4$' <<<"$out" || fail "match without fork: no table: $out"
# Room for one game process only: each game waits for the one before it to end, so every game
# gets its process and ends on its own fault (its engines cannot be started).
out=$(limited 2 "$tool" match --openings 2 --jobs 2 --timeout 5 -- bash "$fake" spaced-ids 2>&1)
status=$?
[ $status -eq 1 ] || fail "match with room for one game: status $status: $out"
[ "$(grep -cE '^kaltora-engine: match: game [1-4] .*: Kaltora: cannot fork: ' <<<"$out")" -eq 4 ] &&
  ! grep -q "not played" <<<"$out" || fail "match with room for one game: $out"

[ $failures -eq 0 ] && echo "ok: without a fork, what can work does"
exit $((failures > 0))
