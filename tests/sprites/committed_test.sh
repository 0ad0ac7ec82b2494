#!/usr/bin/env bash
# The committed pictures are what the sprite tool draws now: a change to the drawing that was
# not followed by `cmake --build build --target sprites` fails here. PNG files are compared by
# their pixels, since another zlib may pack the same pixels differently.
# Usage: committed_test.sh TOOL IMG_DIR SIZE...
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
tool=$1 img=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" "$work/classic1.png" "$work/hicolor" "$@"
same_pixels() { [ "$({ compare -metric AE "$1" "$2" null: 2>&1 || true; })" = 0 ]; }
same_pixels "$work/classic1.png" "$img/classic1.png" || fail "img/classic1.png is not redrawn"
drawn=$(cd "$work/hicolor" && find . -type f | sort)
committed=$(cd "$img/hicolor" && find . -type f | sort)
[ "$drawn" = "$committed" ] || fail "the tool draws $drawn; img/hicolor holds $committed"
for f in $drawn; do
  case $f in
    *.png) same_pixels "$work/hicolor/$f" "$img/hicolor/$f" ;;
    *) cmp -s "$work/hicolor/$f" "$img/hicolor/$f" ;;
  esac || fail "img/hicolor/${f#./} is not redrawn"
done
echo "ok: img/classic1.png and the $(wc -l <<<"$drawn") icons of img/hicolor are as the tool draws them"
