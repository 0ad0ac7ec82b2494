#!/usr/bin/env bash
# `./dev.sh test` ends, whenever its status is not 0, with lines that say what failed: the suite
# (normal, asan, fuzz) and the names of its failed tests, after everything the sanitizer build
# and the fuzzer printed. dev.sh runs in a copy of its own with stand-ins for cmake, ctest,
# dpkg-query and the fuzzer, which fail as each case says. Usage: dev_test_report.sh SOURCE_DIR
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }
src=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# Every package is in place.
printf '#!/bin/sh\necho "install ok installed"\n' >"$work/bin/dpkg-query"
# cmake --preset P configures; cmake --build --preset P builds, or fails when P is in BREAK.
cat >"$work/bin/cmake" <<'STUB'
#!/bin/bash
preset=
for a; do [ "${prev:-}" = --preset ] && preset=$a; prev=$a; done
case $preset in normal) dir=build ;; *) dir=build-$preset ;; esac
[ "$1" = --build ] || exit 0
case " $BREAK " in *" $preset "*) echo "error: $preset does not compile"; exit 1 ;; esac
mkdir -p "$dir/tests"
touch "$dir/CTestTestfile.cmake"
if [ "$preset" = fuzz ]; then
  printf '#!/bin/sh\n[ -z "$CRASH" ] || { echo "==1==ERROR: deadly signal"; exit 1; }\necho "Done 9 runs in 1 second(s)"\n' >"$dir/tests/position_fuzz"
  chmod +x "$dir/tests/position_fuzz"
fi
STUB
# ctest --preset P: the tests named in FAIL_P (commas between) fail, with ctest's own list of
# them.
cat >"$work/bin/ctest" <<'STUB'
#!/bin/bash
preset=
for a; do [ "${prev:-}" = --preset ] && preset=$a; prev=$a; done
case $preset in normal) dir=build ;; *) dir=build-$preset ;; esac
mkdir -p "$dir/Testing/Temporary"
failing=FAIL_$preset
IFS=, read -r -a names <<<"${!failing:-}"
touch "$dir/Testing/Temporary/LastTest.log"
k=0
for n in "${names[@]}"; do k=$((k + 1)); echo "$k:$n"; done >"$dir/Testing/Temporary/LastTestsFailed.log"
for i in $(seq 1 30); do echo "      Start $i: some_test_$i"; done
if [ ${#names[@]} -gt 0 ]; then
  echo "90% tests passed, ${#names[@]} tests failed out of 30"
  exit 8
fi
rm "$dir/Testing/Temporary/LastTestsFailed.log"
echo "100% tests passed, 0 tests failed out of 30"
STUB
chmod +x "$work/bin"/*

# One case a line: name | stand-ins' settings | the lines after "./dev.sh test failed:", in any
# order ("" when the run must pass).
while IFS='|' read -r name settings want; do
  rm -rf "$work/tree" && mkdir "$work/tree" && cp "$src/dev.sh" "$work/tree/"
  status=0
  (cd "$work/tree" && env -i HOME="$work" PATH="$work/bin:$PATH" FUZZ_SECONDS=1 $settings \
    ./dev.sh test) >"$work/out" 2>&1 || status=$?
  if [ -z "$want" ]; then
    [ "$status" = 0 ] || fail "$name: status $status: $(tail -n 5 "$work/out")"
    ! grep -q 'dev.sh test failed' "$work/out" || fail "$name: a failure reported: $(tail -n 5 "$work/out")"
    echo "ok: $name: status 0, no failure reported"
    continue
  fi
  [ "$status" != 0 ] || fail "$name: status 0"
  header=$(grep -n '^\./dev\.sh test failed:$' "$work/out" | tail -n 1 | cut -d: -f1 || true)
  [ -n "$header" ] || fail "$name: no line says the run failed: $(tail -n 5 "$work/out")"
  got=$(tail -n +"$((header + 1))" "$work/out" | sed 's/^  //' | sort)
  expected=$(tr ';' '\n' <<<"$want" | sort)
  [ "$got" = "$expected" ] || fail "$name: the last lines are
$(tail -n +"$header" "$work/out")
not
$expected"
  echo "ok: $name: status $status, ends with $(tr '\n' ';' <<<"$got")"
done <<'EOF2'
everything passes||
a normal test fails|FAIL_normal=a_test|normal: failed: a_test
two normal tests fail, asan passes after|FAIL_normal=gui_e2e_args,engine_tool FAIL_asan=|normal: failed: gui_e2e_args;normal: failed: engine_tool
sanitizer tests fail|FAIL_asan=leak_one FAIL_normal=|asan: failed: leak_one
both suites fail|FAIL_normal=one FAIL_asan=two|normal: failed: one;asan: failed: two
the fuzzer crashes|CRASH=1|fuzz: the parser failed under the fuzzer, status 1 (its log above)
the sanitizer build breaks|BREAK=asan|asan: the build failed
the normal build breaks|BREAK=normal|normal: the build failed (above), status 1
EOF2
