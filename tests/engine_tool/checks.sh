# Sourced by the engine tool's tests, which run it as a user does: `check`, `reject` and the
# tally. The sourcing script's first argument is the tool.
set -u
tool=$1
tree=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
docs=$tree/docs
# The bench's hardest endgame, as its one definition gives it.
hardest_endgame=$(sed -n '/ HARDEST_ENDGAME\[\] =/,/;$/s/^[^"]*"\([^"]*\)".*/\1/p' \
    "$tree/support/boards.h")
[ -n "$hardest_endgame" ] || { echo "FAIL: no HARDEST_ENDGAME in $tree/support/boards.h"; exit 1; }
failures=0 checks=0
check() { # name expected actual
    checks=$((checks + 1))
    if [ "$2" != "$3" ]; then
        echo "FAIL $1: expected '$2', got '$3'"
        failures=$((failures + 1))
    fi
}

# Every rejected input: status 2 and exactly one line on stderr, nothing on stdout; the line
# is left in $err for a closer look.
err_file=$(mktemp)
trap 'rm -f "$err_file"' EXIT
reject() { # args...
    local out status
    out=$("$tool" "$@" 2>"$err_file")
    status=$?
    err=$(cat "$err_file")
    local name="$*"
    name=${name//$'\n'/\\n}
    name=${name:0:60}
    check "status for: $name" 2 "$status"
    check "one error line for: $name" 1 "$(wc -l <"$err_file")"
    check "no output for: $name" "" "$out"
}
# Every refusal of a table: a line `LINE|ARGS`, refused with `kaltora-engine: LINE`.
reject_each() {
    local line args
    local -a argv
    while IFS='|' read -r line args; do
        read -r -a argv <<<"$args"
        reject "${argv[@]}"
        check "the line for: $args" "kaltora-engine: $line" "$err"
    done
}
squares() { # count char: count copies of char
    local s=""
    for ((k = 0; k < $1; k++)); do s+=$2; done
    printf '%s' "$s"
}

finish() { # topic
    [ "$failures" -eq 0 ] && echo "engine tool, $1: all $checks checks passed"
    exit $((failures > 0))
}
