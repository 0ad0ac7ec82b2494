#!/usr/bin/env bash
# Every tracked C++ file as .clang-format lays it out. A tree that is no git checkout (an
# unpacked source package) has no list of tracked files, and the test is skipped there.
# Usage: format_test.sh CLANG_FORMAT SOURCE_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
clang_format=$1
src=$2
# The tree may belong to another user than the one running the tests (root on a fresh machine).
git_in_src() { git -c safe.directory="$src" -C "$src" "$@"; }
if ! command -v git >/dev/null || ! git_in_src rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "skipped: $src is no git checkout"
  exit 77
fi
[ -f "$src/.clang-format" ] || fail "no .clang-format in $src"
# A file laid out against the style must fail, or a pass below would prove nothing.
if printf 'int  f( ){return 0;}\n' |
  "$clang_format" --dry-run -Werror --assume-filename="$src/probe.cpp" >/dev/null 2>&1; then
  fail "$clang_format --dry-run -Werror passes a misformatted file"
fi
mapfile -d '' files < <(git_in_src ls-files -z -- '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || fail "no tracked C++ file in $src"
cd "$src"
report=$("$clang_format" --dry-run -Werror "${files[@]}" 2>&1) || {
  printf '%s\n' "$report" | grep -E '^[^ ].*: error:' | cut -d: -f1 | sort -u |
    sed 's/^/not formatted: /' >&2 || true
  fail "clang-format would change the files above; run clang-format -i on them"
}
echo "ok: ${#files[@]} tracked C++ files formatted"
