#!/usr/bin/env bash
# FFO #40-#59 by the endgame solver: each position's value and move checked against the known
# ones, its nodes and seconds on one thread and on N, and the speed-up.
# Usage: bench/endgame_ffo.sh TOOL [N [FIRST [LAST]]]
#   N threads besides the one (the processor's cores by default), positions #FIRST to #LAST
#   (40 to 59 by default). Pin it with taskset to measure on chosen cores.
set -euo pipefail
tool=${1:?usage: $0 TOOL [N [FIRST [LAST]]]}
threads=${2:-$(nproc)}
first=${3:-40}
last=${4:-59}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
awk -v f="$first" -v l="$last" '!/^#/ { n = substr($5, 2) + 0; if (n >= f && n <= l) print }' \
    "$here/ffo40-59.txt" >"$tmp/positions"
grep -m1 'model name' /proc/cpuinfo | sed 's/.*: /processor: /' || true
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
# the progress lines of long positions are left out
"$tool" endgame --threads 1 --file "$tmp/positions" >"$tmp/one" 2>/dev/null
"$tool" endgame --threads "$threads" --file "$tmp/positions" >"$tmp/many" 2>/dev/null
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-4s %5s %-12s %-5s %13s %9s %13s %9s %7s\n' '#' value best move nodes-1 time-1 \
    "nodes-$threads" "time-$threads" speedup
paste -d' ' "$tmp/positions" <(grep '^move' "$tmp/one" | cut -d' ' -f1-8) \
    <(grep '^move' "$tmp/many" | cut -d' ' -f1-8) | awk '
    function among(m, list) { return index("," list ",", "," m ",") > 0 }
    {
        want = $3 + 0
        ok1 = $9 == want && among($7, $4)
        okn = $17 == want && among($15, $4)
        bad += !ok1 + !okn
        printf "%-4s %5s %-12s %-5s %13s %9.3f %13s %9.3f %7.2f%s\n", $5, $9, $4, $15, $11, $13,
            $19, $21, $13 / ($21 > 0 ? $21 : 0.001), ok1 && okn ? "" : "  WRONG"
    }
    END { exit bad > 0 }' || { echo "a value or move is wrong"; exit 1; }
one=$(tail -1 "$tmp/one") many=$(tail -1 "$tmp/many")
echo "1 thread:   $one"
echo "$threads threads: $many"
awk -v a="${one##* }" -v b="${many##* }" -v n="$threads" \
    'BEGIN { printf "speed-up 1 -> %d threads: %.2f\n", n, a / b }'
