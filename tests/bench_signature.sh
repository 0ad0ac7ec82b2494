#!/bin/sh
# bench_signature.sh ENGINE SIGNATURE BUILD: the node count that `ENGINE bench --build BUILD`
# prints must be the one in the file SIGNATURE, the only place it is kept. Status 77 (skipped)
# where this processor cannot run BUILD.
set -eu
engine=$1
want=$(cat "$2")
build=$3
if ! out=$("$engine" bench --build "$build" 2>&1); then
    case $out in
    *"which this processor lacks"*) echo "skipped: $out"; exit 77 ;;
    esac
    echo "FAIL: bench --build $build failed: $out" >&2
    exit 1
fi
got=$(printf '%s\n' "$out" | sed -n 's/^bench nodes //p')
if [ "$got" != "$want" ]; then
    printf '%s\n' "$out" >&2
    echo "FAIL: bench --build $build walked $got nodes, not the signature $want" >&2
    exit 1
fi
echo "ok: bench --build $build walked the signature's $got nodes"
