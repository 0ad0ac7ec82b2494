#!/usr/bin/env bash
# One command retrains from a seed: the same seed gives the same weights file whatever the
# number of processes, and another seed another file.
# Usage: train_reproducible.sh KALTORA_TRAIN
set -euo pipefail
train=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() { "$train" run --games 16 --epochs 3 --exact 16 --depth 3 "$@" >"$work/out" 2>"$work/err" || {
  cat "$work/err" >&2; exit 1; }; }
run --seed 5 --jobs 1 --out "$work/a.kpw" --samples "$work/a.samples"
run --seed 5 --jobs 3 --out "$work/b.kpw"
cmp "$work/a.kpw" "$work/b.kpw" || { echo "FAIL: seed 5 made two weights files" >&2; exit 1; }
run --seed 6 --jobs 3 --out "$work/c.kpw"
! cmp -s "$work/a.kpw" "$work/c.kpw" || { echo "FAIL: seeds 5 and 6 made one file" >&2; exit 1; }
# The held-out error per stage is printed, and the kept samples fit to the same file.
grep -q '^stage discs' "$work/out" || { echo "FAIL: no table of errors" >&2; exit 1; }
[ "$(grep -c '^ *[0-9]' "$work/out")" = 15 ] || { echo "FAIL: not 15 stages" >&2; exit 1; }
"$train" fit "$work/a.samples" --seed 5 --epochs 3 --out "$work/d.kpw" >/dev/null 2>&1
cmp "$work/a.kpw" "$work/d.kpw" || { echo "FAIL: generate and fit differ from run" >&2; exit 1; }
# Bad input: one line and a failed status.
for args in "fit $work/none --seed 1 --out $work/e.kpw" "run --games 0 --out $work/e.kpw" \
  "measure $work/a.kpw $work/a.kpw" "bogus"; do
  if "$train" $args >/dev/null 2>"$work/err"; then echo "FAIL: $args succeeded" >&2; exit 1; fi
  [ "$(wc -l <"$work/err")" -le 6 ] || { echo "FAIL: $args: $(cat "$work/err")" >&2; exit 1; }
done
echo "ok: seed 5 twice (1 and 3 processes) one file, seed 6 another"
