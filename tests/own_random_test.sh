#!/usr/bin/env bash
# The game's programs draw only from the engine's own generator: none of them takes rand,
# srand or any other generator of the C library, whose state the toolkit's libraries share.
# Usage: own_random_test.sh PROGRAM...
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
for program; do
  imports=$(nm -D --undefined-only "$program" | awk '{ sub(/@.*/, "", $NF); print $NF }')
  # The clock seeds the games, so a program that imports nothing was not read.
  grep -qx time <<<"$imports" || fail "no import of time read from $program"
  taken=$(grep -x -E 's?rand(om)?(_r)?|[sdelmnj]rand48(_r)?|[a-z]*rand48|initstate(_r)?|setstate(_r)?' \
    <<<"$imports" || true)
  [ -z "$taken" ] || fail "$program takes the C library's $(tr '\n' ' ' <<<"$taken")"
  echo "ok: $program takes no generator of the C library"
done
