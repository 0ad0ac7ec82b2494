#!/usr/bin/env bash
# Set-up, build and test in one place: `./dev.sh run` plays, `./dev.sh test` checks everything.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake make g++ pkg-config libgtest-dev libbenchmark-dev libfltk1.3-dev libpng-dev
  zlib1g-dev libcairo2-dev xvfb xauth xdotool x11-apps imagemagick fonts-dejavu-core
  clang libclang-rt-14-dev valgrind)

install_missing() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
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

build() { # build DIR [cmake options...]
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
  cmake --build "$dir" -j "$(cores)"
}

# The position parser under libFuzzer for a fixed time, from the committed seed corpus.
fuzz() {
  cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DKALTORA_FUZZ=ON >/dev/null
  cmake --build build-fuzz -j "$(cores)" --target position_fuzz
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

# The soak's and the storm's figures, which ctest keeps in its log of a passing run.
figures() {
  echo "figures from $1:"
  grep -h -E '^(checked:|storm:)' "$1/Testing/Temporary/LastTest.log" | sed 's/^/  /' || true
}

xvfb() { xvfb-run -a -s "-screen 0 1024x768x24" "$@"; }

case "${1:-}" in
  run)
    install_missing
    build build
    exec build/app/kaltora "${@:2}"
    ;;
  test)
    install_missing
    build build
    xvfb ctest --test-dir build --output-on-failure -j "$(cores)"
    figures build
    build build-asan -DKALTORA_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      xvfb ctest --test-dir build-asan --output-on-failure -j "$(cores)"
    figures build-asan
    fuzz "${FUZZ_SECONDS:-60}"
    ;;
  install-deps)
    install_missing
    ;;
  *)
    echo "usage: ./dev.sh run | test | install-deps" >&2
    exit 2
    ;;
esac
