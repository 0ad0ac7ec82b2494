#!/usr/bin/env bash
# `./dev.sh package DIR` as a user runs it: a .deb in DIR and nothing else left behind, neither
# beside DIR nor in the source tree; the build checked its engine and built no picture tool,
# and lintian, down to pedantic and experimental tags, reported nothing.
# Usage: package_build.sh SOURCE_DIR DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
src=$(realpath "$1")
dir=$(realpath -m "$2")
parent=$(dirname "$src")
# What dpkg-buildpackage writes beside a tree; other programs may share the parent (/tmp).
build_products() {
  ls -A "$parent" | grep -E '\.(deb|ddeb|changes|buildinfo|dsc)$' | sort || true
}
before_parent=$(build_products)
untracked() { git -C "$src" ls-files --others --exclude-standard 2>/dev/null || true; }
before_tree=$(untracked)
rm -rf "$dir"
"$src/dev.sh" package "$dir" >"$dir.log" 2>&1 || { tail -n 60 "$dir.log"; fail "./dev.sh package"; }
ls -A "$dir"
[ "$(ls -A "$dir")" = "$(basename "$(ls "$dir"/kaltora_*.deb)")" ] ||
  fail "besides the .deb, $dir holds: $(ls -A "$dir")"
[ "$(build_products)" = "$before_parent" ] ||
  fail "files were left beside the tree: $(comm -13 <(echo "$before_parent") <(build_products))"
[ "$(untracked)" = "$before_tree" ] || fail "new files in the source tree: $(untracked)"
for f in debian/files debian/kaltora debian/.debhelper debian/tmp obj-*; do
  [ ! -e "$src/$f" ] || fail "$f was left in the source tree"
done
log=$dir.log
grep -q '^ok: perft start 9 = 3005288; move ' "$log" || fail "the package build checked no engine"
! grep -q 'kaltora-sprites' "$log" || fail "the package build built the picture tool"
! grep -q '^CMake Warning' "$log" || fail "cmake warned: $(grep -A 6 '^CMake Warning' "$log")"
grep -qx "lintian reports nothing on .*/kaltora_.*\.deb" "$log" ||
  fail "lintian reports something: $(tail -n 30 "$log")"
echo "ok: ./dev.sh package left only $(ls "$dir"); the engine check passed; lintian reports nothing"
