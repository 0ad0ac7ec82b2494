#!/usr/bin/env bash
# Set-up, build and test in one place: `./dev.sh run` plays, `./dev.sh test` checks everything,
# `./dev.sh package` makes the Debian package in dist/.
set -euo pipefail
cd "$(dirname "$0")"

# Building and playing the game: the compiler, cmake, FLTK's development files and a font.
RUN_PACKAGES=(cmake make g++ libfltk1.3-dev fonts-dejavu-core)
# Building the package (and reporting on it). dpkg-buildpackage refuses to start without
# build-essential, which Debian's build dependencies take for granted.
PACKAGE_PACKAGES=("${RUN_PACKAGES[@]}" build-essential dpkg-dev debhelper lintian)
# Every test: the suites, the sanitizer and fuzz builds, the virtual display, the package's, and
# Quarry and GRhino for games against other programs.
TEST_PACKAGES=("${PACKAGE_PACKAGES[@]}" pkg-config libgtest-dev libbenchmark-dev libpng-dev
  zlib1g-dev libcairo2-dev xvfb xauth xdotool x11-apps x11-utils imagemagick clang
  clang-format libclang-rt-14-dev valgrind appstream desktop-file-utils groff-base man-db
  librsvg2-bin quarry grhino)

install_missing() { # install_missing PACKAGE...
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Not `jobs`: that would hide the shell's built-in of the same name.
cores() { nproc 2>/dev/null || echo 2; }

# The builds are CMakePresets.json's: normal (build/), game (build-game/, the game alone, so
# that playing never turns the tests off in build/), asan (build-asan/) and fuzz (build-fuzz/).
configure() { # configure PRESET [cmake options...]
  cmake --preset "$@" >/dev/null
}

build() { # build PRESET: configured, then built as its build preset says
  configure "$1" && cmake --build --preset "$1" -j "$(cores)"
}

# run_tests SUITE DIR: that build's tests by its test preset; on a failure, one line a failed
# test ("asan: failed: NAME") into $failures, read back by the last lines of `test`.
run_tests() {
  local suite=$1 dir=$2 status=0 list
  list=$dir/Testing/Temporary/LastTestsFailed.log
  rm -f "$list"
  ctest --preset "$suite" -j "$tests_at_once" || status=$?
  if [ "$status" -ne 0 ]; then
    if [ -s "$list" ]; then
      sed "s/^[0-9]*:/$suite: failed: /" "$list" >>"$failures"
    else
      echo "$suite: ctest ended with status $status" >>"$failures"
    fi
  fi
  return "$status"
}

# package DIR: the .deb built by dpkg-buildpackage from a copy of the tree inside DIR, so what it
# writes beside the tree (.changes, .buildinfo) and in it (debian/kaltora, obj-*) stays there.
package() {
  local out=$1 version
  version=$(dpkg-parsechangelog -S Version)
  stage=$out/.stage
  rm -rf "$stage"
  trap 'rm -rf "$stage"' EXIT
  mkdir -p "$stage/kaltora-$version"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
      tar --null -T - -cf - | tar -xf - -C "$stage/kaltora-$version"
  else
    tar --exclude=./.git --exclude='./build*' --exclude=./dist --exclude=./obj-\* -cf - . |
      tar -xf - -C "$stage/kaltora-$version"
  fi
  (cd "$stage/kaltora-$version" &&
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(cores) noautodbgsym}" \
      dpkg-buildpackage -us -uc -b)
  mv "$stage"/kaltora_"$version"_*.deb "$out/"
  rm -rf "$stage"
  trap - EXIT
}

# fuzz SECONDS: the built parser under libFuzzer for a fixed time, from the committed corpus.
fuzz() {
  local corpus log status=0
  corpus=$(mktemp -d)
  log=$(mktemp)
  build-fuzz/tests/position_fuzz -max_total_time="$1" -print_final_stats=1 \
    "$corpus" tests/fuzz/corpus >"$log" 2>&1 || status=$?
  if [ "$status" -eq 0 ]; then
    grep -E '^(Done|stat::number_of_executed_units)' "$log"
    echo "fuzz: no crash in $1 s"
  else
    tail -n 40 "$log"
  fi
  rm -rf "$corpus" "$log"
  return "$status"
}

# The soak's, the storm's, the animation pace's, the window's freeze and the helpers' cancel
# figures, which ctest keeps in its log of a passing run.
figures() {
  echo "figures from $1:"
  grep -h -E '^(checked:|storm:|pace:|freeze:|cancel:)' "$1/Testing/Temporary/LastTest.log" | sed 's/^/  /' || true
}

case "${1:-}" in
  run)
    # Only the game: no test suite is configured or built.
    install_missing "${RUN_PACKAGES[@]}"
    build game
    exec build-game/app/kaltora "${@:2}"
    ;;
  package) # package [DIR]: the .deb into DIR, dist/ by default
    install_missing "${PACKAGE_PACKAGES[@]}"
    out=${2:-dist}
    mkdir -p "$out"
    package "$out"
    deb=$(ls "$out"/kaltora_"$(dpkg-parsechangelog -S Version)"_*.deb)
    echo "$deb"
    # In a folder of its own: lintian leaves a database file behind in its TMPDIR. Every tag
    # is shown, down to pedantic and experimental ones; errors and warnings fail.
    lint_tmp=$(mktemp -d)
    status=0
    TMPDIR=$lint_tmp lintian --info --fail-on error,warning --display-level '>=pedantic' \
      --display-experimental --show-overrides "$deb" >"$lint_tmp/report" 2>&1 || status=$?
    tags=$(grep -v '^running with root privileges is not recommended!$' "$lint_tmp/report" || true)
    [ -z "$tags" ] || printf '%s\n' "$tags"
    if [ "$status" -eq 0 ] && [ -z "$tags" ]; then
      echo "lintian reports nothing on $deb"
    fi
    rm -rf "$lint_tmp"
    exit "$status"
    ;;
  test)
    # Every window test starts a virtual display of its own, and most of their time is spent
    # waiting on timers, so ctest runs more of them than there are cores. The sanitizer build,
    # its tests and the fuzzer run beside the normal build's tests; their output follows, and
    # the last lines say what failed, if anything did, whatever stopped the run.
    tests_at_once=$(($(cores) * 3))
    side_log=$(mktemp)
    fuzz_log=$(mktemp)
    failures=$(mktemp)
    stage="installing the packages"
    finish_test() {
      local status=$?
      if [ "$status" -ne 0 ]; then
        [ -s "$failures" ] || echo "$stage, status $status" >>"$failures"
        echo "./dev.sh test failed:"
        sed 's/^/  /' "$failures"
      fi
      rm -f "$side_log" "$fuzz_log" "$failures"
      exit "$status"
    }
    trap finish_test EXIT
    install_missing "${TEST_PACKAGES[@]}"
    stage="normal: the build failed (above)"
    build normal
    stage="the tests"
    (
      status=0
      fuzzer=
      if ! build asan; then
        echo "asan: the build failed" >>"$failures"
        status=1
      fi
      # The position parser instrumented for libFuzzer.
      if build fuzz; then
        fuzz "${FUZZ_SECONDS:-60}" >"$fuzz_log" 2>&1 &
        fuzzer=$!
      else
        echo "fuzz: the build failed" >>"$failures"
        status=1
      fi
      if [ -f build-asan/CTestTestfile.cmake ]; then
        run_tests asan build-asan || status=$?
        figures build-asan
      fi
      if [ -n "$fuzzer" ]; then
        fuzz_status=0
        wait "$fuzzer" || fuzz_status=$?
        cat "$fuzz_log"
        if [ "$fuzz_status" -ne 0 ]; then
          echo "fuzz: the parser failed under the fuzzer, status $fuzz_status (its log above)" >>"$failures"
          status=$fuzz_status
        fi
      fi
      exit "$status"
    ) >"$side_log" 2>&1 &
    side=$!
    status=0
    run_tests normal build || status=$?
    figures build
    side_status=0
    wait "$side" || side_status=$?
    cat "$side_log"
    [ "$status" -ne 0 ] || status=$side_status
    exit "$status"
    ;;
  install-deps)
    install_missing "${TEST_PACKAGES[@]}"
    echo "all ${#TEST_PACKAGES[@]} packages that the tests need are installed"
    ;;
  *)
    echo "usage: ./dev.sh run | test | package | install-deps" >&2
    exit 2
    ;;
esac
