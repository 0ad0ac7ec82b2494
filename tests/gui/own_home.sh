#!/usr/bin/env bash
# A window test leaves the home folder of whoever runs it as it was: the toolkit, which writes
# its preferences under HOME when a dialog opens, writes them into the home that
# own_display.sh gives the test. Usage: own_home.sh OWN_DISPLAY GUI_TESTS
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home"
# The About box reads and writes the toolkit's preferences.
HOME=$work/home "$1" bash -c '"$0" --gtest_filter=Shell.AboutShowsTheVersionTextAndCloses &&
  [ -f "$HOME/.fltk/fltk.org/fltk.prefs" ]' "$2" >"$work/log" 2>&1 ||
  fail "no preferences written in the test's home: $(tail -n 20 "$work/log")"
left=$(cd "$work/home" && find . -mindepth 1)
[ -z "$left" ] || fail "the window test wrote into the caller's home: $left"
echo "ok: the toolkit's preferences went to the test's own home, none to the caller's"
