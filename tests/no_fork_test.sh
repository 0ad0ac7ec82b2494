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
unforked() { "${as_limited[@]}" bash -c 'ulimit -u 1 && exec "$@"' limited "$@"; }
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

[ $failures -eq 0 ] && echo "ok: without a fork, what can work does"
exit $((failures > 0))
