#!/usr/bin/env bash
# `./dev.sh install-deps` where every package is in place: one line that says so, and neither
# apt-get nor sudo called. Both are stand-ins here that fail, so the test installs nothing; on a
# machine that lacks a package it is skipped. Usage: dev_install_deps.sh SOURCE_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
for tool in apt-get sudo; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/called"\nexit 1\n' "$tool" "$work" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
status=0
PATH=$work/bin:$PATH "$src/dev.sh" install-deps >"$work/out" 2>&1 || status=$?
if grep -q '^installing: ' "$work/out"; then
  echo "skipped: $(head -n 1 "$work/out")"
  exit 77
fi
[ "$status" -eq 0 ] || fail "status $status: $(cat "$work/out")"
[ ! -e "$work/called" ] || fail "called with nothing missing: $(cat "$work/called")"
[ "$(wc -l <"$work/out")" -eq 1 ] && grep -qx 'all [0-9]* packages that the tests need are installed' "$work/out" ||
  fail "not one line that says so: $(cat "$work/out")"
echo "ok: $(cat "$work/out")"
