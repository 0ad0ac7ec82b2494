#!/usr/bin/env bash
# The engine tool's standard descriptors: output that cannot be written, a reader that has
# gone, descriptors closed at start-up.
# Usage: output.sh TOOL
source "$(dirname "$0")/checks.sh"
# Output that cannot be written is a failure: status 1 and one line saying so.
lost() { # name status-and-stderr-from: command...
    local name=$1 status
    shift
    "$@" 2>"$err_file"
    status=$?
    check "status with $name" 1 "$status"
    check "one line with $name" 1 "$(wc -l <"$err_file")"
    check "reason with $name" yes \
        "$(grep -q '^kaltora-engine: cannot write output: ' "$err_file" && echo yes || echo no)"
}
to_full() { "$tool" "$@" >/dev/full; }
to_closed() { "$tool" "$@" >&-; }
# A stdout open for reading only is refused before the work: no --stats line comes first, and
# a perft of hours ends at once (the timeout only stops a hang).
to_read_only() { timeout 120 "$tool" "$@" 1</dev/null; }
lost "perft into /dev/full" to_full perft start 5
lost "play into /dev/full" to_full play --seed 1 --dark 3 --light 3
lost "solve into /dev/full" to_full solve start
lost "eval into /dev/full" to_full eval start
lost "help into /dev/full" to_full --help
lost "perft into a closed stdout" to_closed perft start 5
lost "play into a closed stdout" to_closed play --seed 1 --dark 3 --light 3
lost "bench into a closed stdout" to_closed bench
lost "eval into a closed stdout" to_closed eval start
lost "perft into a read-only stdout" to_read_only perft start 60
lost "play into a read-only stdout" to_read_only play --seed 1 --dark 3 --light 3 --stats
lost "bench into a read-only stdout" to_read_only bench

# A reader that has gone ends a long run by SIGPIPE, quietly, as it ends any command in a pipe,
# whatever this script was started with.
(
    env --default-signal=PIPE "$tool" play --games 100000 --dark 3 --light 3 --seeds 1 \
        2>"$err_file" | head -c1 >/dev/null
    echo "${PIPESTATUS[0]}" >"$err_file.status"
)
check "status by SIGPIPE after the reader has gone" 141 "$(cat "$err_file.status")"
check "quiet by SIGPIPE after the reader has gone" "" "$(cat "$err_file")"
# With SIGPIPE ignored, it stops at its next game with the line for a failed write.
(
    env --ignore-signal=PIPE "$tool" play --games 500 --dark 3 --light 3 --stats \
        2>"$err_file" | head -c1 >/dev/null
    echo "${PIPESTATUS[0]}" >"$err_file.status"
)
check "status after the reader has gone" 1 "$(cat "$err_file.status")"
rm -f "$err_file.status"
check "last line after the reader has gone" yes \
    "$(tail -n 1 "$err_file" | grep -q '^kaltora-engine: cannot write output: ' && echo yes || echo no)"
started=$(grep -c '^move 1 side' "$err_file")
check "games played after the reader has gone" yes "$([ "$started" -lt 20 ] && echo yes || echo no)"

# Closed standard descriptors are opened on /dev/null at start-up, before anything else: the
# program, still running, has /dev/null as stdin and stderr.
fifo=$(mktemp -u)
mkfifo "$fifo"
"$tool" play --games 100000000 --dark 3 --light 3 <&- 2>&- >"$fifo" &
pid=$!
exec 3<"$fifo"
read -r _ <&3
fds="$(readlink "/proc/$pid/fd/0") $(readlink "/proc/$pid/fd/2")"
kill "$pid"
exec 3<&-
wait "$pid" 2>/dev/null
rm -f "$fifo"
check "closed stdin and stderr on /dev/null" "/dev/null /dev/null" "$fds"

finish output
