#!/usr/bin/env bash
# The package's contents as Debian's tools judge them: the layout of a game, the desktop entry,
# the AppStream metainfo, the manual pages, and one version everywhere. (lintian has judged it
# in the build that made it: package_build.sh.)
# Usage: package_check.sh DEB SOURCE_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
deb=$(realpath "$1")
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

dpkg-deb -x "$deb" "$work/root"
r=$work/root
for f in usr/games/kaltora usr/games/kaltora-engine usr/libexec/kaltora/kaltora; do
  [ -f "$r/$f" ] && [ -x "$r/$f" ] || fail "no program $f"
done
for f in usr/share/games/kaltora/img/classic1.png usr/share/applications/kaltora.desktop \
  usr/share/icons/hicolor/128x128/apps/kaltora.png usr/share/man/man6/kaltora.6.gz \
  usr/share/man/man6/kaltora-engine.6.gz usr/share/metainfo/org.example.kaltora.metainfo.xml \
  usr/share/doc/kaltora/copyright; do
  [ -f "$r/$f" ] || fail "no $f"
done
[ -z "$(ls -A "$r/usr/bin" 2>/dev/null)" ] || fail "a game's commands belong in /usr/games"
cmp -s "$r/usr/share/games/kaltora/img/classic1.png" "$src/img/classic1.png" ||
  fail "the packaged strip is not img/classic1.png"
[ "$(identify -format '%wx%h' "$r/usr/share/icons/hicolor/128x128/apps/kaltora.png")" = 128x128 ] ||
  fail "the hicolor 128x128 icon is not 128x128"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libfltk1.3' <<<"$depends" || fail "Depends misses FLTK: $depends"
echo "ok: layout of a game; Depends: $depends"

entry=$r/usr/share/applications/kaltora.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
for line in Exec=/usr/games/kaltora Icon=kaltora StartupWMClass=Kaltora \
  "Keywords=reversi;othello;board;" "Categories=Game;BoardGame;"; do
  grep -qxF "$line" "$entry" || fail "the entry has no $line"
done
! grep -q '^Path=' "$entry" || fail "the entry still needs a Path"
appstreamcli validate --no-net "$r/usr/share/metainfo/org.example.kaltora.metainfo.xml" ||
  fail "appstreamcli validate"
echo "ok: desktop entry and metainfo validate"

for page in kaltora kaltora-engine; do
  zcat "$r/usr/share/man/man6/$page.6.gz" >"$work/$page.6"
  out=$(groff -ww -man -z "$work/$page.6" 2>&1)
  [ -z "$out" ] || fail "groff warns on $page(6): $out"
  MANWIDTH=80 man -l "$work/$page.6" 2>&1 | grep -q "^NAME" || fail "man -l shows no $page(6)"
done
echo "ok: both manual pages render without warnings"

# One version: CMake's project, the changelog, the package, the metainfo's newest release.
cmake_version=$(sed -n 's/^project(kaltora VERSION \([0-9.]*\) .*/\1/p' "$src/CMakeLists.txt")
changelog_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
deb_version=$(dpkg-deb -f "$deb" Version)
metainfo=$r/usr/share/metainfo/org.example.kaltora.metainfo.xml
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | sed 's/.*"\(.*\)"/\1/')
man_versions=$(sed -n 's/^\.TH .*"kaltora \([0-9.]*\)".*/\1/p' "$work"/kaltora*.6)
[ -n "$cmake_version" ] || fail "no project version in CMakeLists.txt"
[ "$(wc -l <<<"$man_versions")" = 2 ] || fail "a manual page names no version in .TH"
for v in "$changelog_version" "$deb_version" "$release" $man_versions; do
  [ "$v" = "$cmake_version" ] || fail "versions differ: cmake $cmake_version, changelog" \
    "$changelog_version, package $deb_version, metainfo $release, manual pages" $man_versions
done
grep -q "^License: Expat" "$r/usr/share/doc/kaltora/copyright" &&
  grep -q "^MIT License" "$src/LICENSE" || fail "LICENSE and copyright differ"
echo "ok: version $cmake_version everywhere; MIT (Expat) in LICENSE and copyright"
