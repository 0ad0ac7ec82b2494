#!/usr/bin/env bash
# The package's contents as Debian's tools judge them: the layout of a game, the icons, the
# desktop entry, the AppStream metainfo, the manual pages, and one version everywhere. (lintian
# has judged it in the build that made it: package_build.sh.)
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
for f in usr/share/games/kaltora/img/classic1.png usr/share/games/kaltora/weights/patterns.kpw \
  usr/share/applications/kaltora.desktop \
  usr/share/man/man6/kaltora.6.gz \
  usr/share/man/man6/kaltora-engine.6.gz usr/share/metainfo/org.example.kaltora.metainfo.xml \
  usr/share/doc/kaltora/copyright; do
  [ -f "$r/$f" ] || fail "no $f"
done
[ -z "$(ls -A "$r/usr/bin" 2>/dev/null)" ] || fail "a game's commands belong in /usr/games"
cmp -s "$r/usr/share/games/kaltora/img/classic1.png" "$src/img/classic1.png" ||
  fail "the packaged strip is not img/classic1.png"
cmp -s "$r/usr/share/games/kaltora/weights/patterns.kpw" "$src/pattern/patterns.kpw" ||
  fail "the packaged weights are not pattern/patterns.kpw"
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libfltk1.3' <<<"$depends" || fail "Depends misses FLTK: $depends"
echo "ok: layout of a game; Depends: $depends"

# The sizes desktops ask for, each the committed picture at its size, and the scalable one drawn
# from the same design: rendered at 128 it differs from the 128-pixel picture by little.
hicolor=$r/usr/share/icons/hicolor
want_sizes="16 22 24 32 48 64 128 256"
found=$(cd "$hicolor" && find . -type f | sort)
expected=$(for n in $want_sizes; do echo "./${n}x$n/apps/kaltora.png"; done
  echo ./scalable/apps/kaltora.svg)
[ "$found" = "$(sort <<<"$expected")" ] || fail "hicolor icons: $(tr '\n' ' ' <<<"$found")"
for n in $want_sizes; do
  png=$hicolor/${n}x$n/apps/kaltora.png
  [ "$(identify -format '%m %wx%h' "$png")" = "PNG ${n}x$n" ] || fail "${n}x$n icon: $(identify "$png")"
  cmp -s "$png" "$src/img/hicolor/${n}x$n/apps/kaltora.png" || fail "${n}x$n is not the committed icon"
done
svg=$hicolor/scalable/apps/kaltora.svg
rsvg-convert -w 128 -h 128 "$svg" -o "$work/svg128.png" || fail "the SVG icon does not render"
# compare's status is 1 for pictures that differ at all.
rmse=$({ compare -metric RMSE "$work/svg128.png" "$hicolor/128x128/apps/kaltora.png" null: 2>&1 ||
  true; } | sed 's/.*(\(.*\))/\1/')
awk -v e="$rmse" 'BEGIN { exit !(e < 0.02) }' ||
  fail "the SVG icon at 128 pixels differs from the 128x128 one by $rmse (RMSE)"
echo "ok: icons at $want_sizes and scalable; the SVG at 128 px within $rmse of the PNG"

entry=$r/usr/share/applications/kaltora.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate"
for line in Exec=/usr/games/kaltora Icon=kaltora StartupWMClass=Kaltora \
  "Keywords=reversi;othello;board;" "Categories=Game;BoardGame;"; do
  grep -qxF "$line" "$entry" || fail "the entry has no $line"
done
! grep -q '^Path=' "$entry" || fail "the entry still needs a Path"
metainfo=$r/usr/share/metainfo/org.example.kaltora.metainfo.xml
appstreamcli validate --pedantic --no-net "$metainfo" || fail "appstreamcli validate --pedantic"
# What a software centre shows beside the validator's rules: the commands it provides are the
# package's, its keywords the menu entry's, and no made-up home page.
provided=$(sed -n 's|^ *<binary>\(.*\)</binary>$|\1|p' "$metainfo" | sort | tr '\n' ' ')
[ "$provided" = "$(ls "$r/usr/games" | sort | tr '\n' ' ')" ] ||
  fail "the metainfo provides $provided, the package has $(ls "$r/usr/games")"
keywords=$(sed -n 's|^ *<keyword>\(.*\)</keyword>$|\1;|p' "$metainfo" | tr -d '\n')
grep -qxF "Keywords=$keywords" "$entry" || fail "metainfo keywords $keywords differ from the entry"
grep -q '<content_rating type="oars-1.1"/>' "$metainfo" || fail "no empty OARS content rating"
grep -q '<developer_name>.' "$metainfo" || fail "no developer name in the metainfo"
! grep -q '<url' "$metainfo" || fail "the metainfo names a web address"
[ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "the package names a home page"
echo "ok: desktop entry and metainfo validate (pedantic); provides $provided"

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
release=$(grep -o '<release version="[^"]*"' "$metainfo" | head -1 | sed 's/.*"\(.*\)"/\1/')
man_versions=$(sed -n 's/^\.TH .*"kaltora \([0-9.]*\)".*/\1/p' "$work"/kaltora*.6)
[ -n "$cmake_version" ] || fail "no project version in CMakeLists.txt"
[ "$(wc -l <<<"$man_versions")" = 2 ] || fail "a manual page names no version in .TH"
for v in "$changelog_version" "$deb_version" "$release" $man_versions; do
  [ "$v" = "$cmake_version" ] || fail "versions differ: cmake $cmake_version, changelog" \
    "$changelog_version, package $deb_version, metainfo $release, manual pages" $man_versions
done
# Every changelog entry is a release of the metainfo, on the same day, with a line of notes.
releases=$(sed -n 's/^ *<release version="\([^"]*\)" date="\([^"]*\)">$/\1 \2/p' "$metainfo")
n=0
while IFS=$'\t' read -r v when; do
  day=$(date -u -d "$when" +%F)
  grep -qxF "$v $day" <<<"$releases" || fail "no release $v of $day in the metainfo: $releases"
  n=$((n + 1))
done < <(dpkg-parsechangelog -l "$src/debian/changelog" --all --format rfc822 |
  awk '/^Version: / { v = $2 } /^Date: / { sub(/^Date: /, ""); print v "\t" $0 }')
[ "$n" -gt 0 ] && [ "$(wc -l <<<"$releases")" = "$n" ] ||
  fail "$n changelog entries, releases: $releases"
notes=$(sed -n '/<releases>/,/<\/releases>/p' "$metainfo" | grep -c '<p>' || true)
[ "$notes" = "$n" ] || fail "$n releases but $notes notes"
grep -q "^License: Expat" "$r/usr/share/doc/kaltora/copyright" &&
  grep -q "^MIT License" "$src/LICENSE" || fail "LICENSE and copyright differ"
echo "ok: version $cmake_version everywhere; MIT (Expat) in LICENSE and copyright"
