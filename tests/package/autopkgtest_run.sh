#!/usr/bin/env bash
# The package's autopkgtests, as debian/tests/control lists them, against the built .deb unpacked
# into a temporary root, never against what the host has installed: the root's commands come
# first on PATH, HOME is a fresh folder, and DISPLAY is unset as on a testbed without a screen.
# As autopkgtest does, each test runs in the source tree with AUTOPKGTEST_TMP and
# AUTOPKGTEST_ARTIFACTS, and output on stderr fails it unless it is allowed.
# Usage: autopkgtest_run.sh DEB SOURCE_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
deb=$(realpath "$1")
src=$(realpath "$2")
control=$src/debian/tests/control
[ -f "$control" ] || fail "no $control"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
[ -x "$work/root/usr/games/kaltora" ] || fail "no usr/games/kaltora in $deb"
package=$(dpkg-deb -f "$deb" Package)

# One line a test: name, then its Depends and Restrictions, tab-separated. Fields this runner
# does not act on are refused rather than passed over.
stanzas=$(awk '
  function flush(  n, t, i) {
    n = split(f["Tests"], t, /[ ,]+/)
    for (i = 1; i <= n; i++) if (t[i] != "") print t[i] "\t" f["Depends"] "\t" f["Restrictions"]
    delete f
  }
  /^[ \t]*$/ { flush(); next }
  /^#/ { next }
  /^[ \t]/ { f[field] = f[field] " " $0; next }  # a continuation line
  {
    field = $0; sub(/:.*/, "", field)
    if (field != "Tests" && field != "Depends" && field != "Restrictions") {
      print "unknown field " field > "/dev/stderr"; bad = 1
    }
    v = $0; sub(/^[^:]*:[ \t]*/, "", v); f[field] = v
  }
  END { flush(); exit bad }' "$control") || fail "debian/tests/control has fields not run here"
[ -n "$stanzas" ] || fail "debian/tests/control lists no test"

passed=0
while IFS=$'\t' read -r name depends restrictions; do
  script=$src/debian/tests/$name
  [ -x "$script" ] || fail "$name: no executable debian/tests/$name"
  for r in ${restrictions//,/ }; do
    [ "$r" = allow-stderr ] || fail "$name: restriction $r is not emulated here"
  done
  # Its dependencies must be on the host, except the package itself, which comes unpacked.
  for d in $(tr ',' '\n' <<<"$depends" | sed 's/[(\[].*//; s/|.*//' | tr -d ' '); do
    [ "$d" = @ ] || [ "$d" = "$package" ] && continue
    dpkg-query -W -f='${Status}' "$d" 2>/dev/null | grep -q 'install ok installed' ||
      fail "$name: its dependency $d is not installed"
  done
  mkdir -p "$work/$name/tmp" "$work/$name/artifacts" "$work/$name/home"
  status=0
  (cd "$src" && env -u DISPLAY PATH="$work/root/usr/games:$PATH" \
    HOME="$work/$name/home" AUTOPKGTEST_TMP="$work/$name/tmp" \
    AUTOPKGTEST_ARTIFACTS="$work/$name/artifacts" timeout 240 "$script") \
    >"$work/$name/stdout" 2>"$work/$name/stderr" || status=$?
  sed "s/^/$name: /" "$work/$name/stdout"
  [ "$status" = 0 ] || { cat "$work/$name/stderr" >&2; fail "$name: exit status $status"; }
  if [ -s "$work/$name/stderr" ] && [[ " ${restrictions//,/ } " != *" allow-stderr "* ]]; then
    cat "$work/$name/stderr" >&2
    fail "$name: output on stderr"
  fi
  # Each test names what it tests on a line "testing PATH".
  grep -q "^testing $work/root/" "$work/$name/stdout" ||
    fail "$name: did not test the unpacked package"
  passed=$((passed + 1))
done <<<"$stanzas"
echo "ok: $passed autopkgtests passed against the unpacked $(basename "$deb")"
