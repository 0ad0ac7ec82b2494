#!/bin/sh
# Time to depth of the strong player: each position of bench/strong_positions.txt (the
# positions of `play --games 6 --seeds 11` at 50, 44, 38 and 32 empty squares) searched by
#   ENGINE solve POSITION --strong --depth DEPTH --threads 1 [ARG...]
# on core CORE (taskset), and the sums of their nodes and seconds.
#   bench/strong_depth.sh ENGINE DEPTH CORE [ARG...]   (ARG: --build B, --weights FILE)
set -eu
engine=$1 depth=$2 core=$3
shift 3
positions=$(dirname "$0")/strong_positions.txt
while read -r position; do
    taskset -c "$core" "$engine" solve "$position" --strong --depth "$depth" --threads 1 "$@"
done <"$positions" | awk -v depth="$depth" '
    { for (k = 1; k < NF; k++) { if ($k == "nodes") n += $(k + 1); if ($k == "time") t += $(k + 1) } }
    END { printf "depth %d nodes %d seconds %.3f nodes/s %.0f\n", depth, n, t, n / t }'
