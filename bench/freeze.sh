#!/usr/bin/env bash
# The window's freeze while the computer moves, in each mode of freeze_probe: Dark clicking at
# once when the computer's move has been shown ("quick") or after THINK seconds ("think"), the
# computer against itself at each level ("self-1" ... "self-3"), and Dark made to pass ("pass").
# The game runs as the environment sets it up: KALTORA_HELPERS=0 gives the window thinking
# itself. Usage: freeze.sh PROBE GAME IMG_DIR [GAMES [THINK_SECONDS [MODES]]]; needs an X
# display.
set -euo pipefail
probe=$1 game=$2 img=$3 games=${4:-2} think=${5:-1}
modes=${6:-quick think self-1 self-2 self-3 pass}
. "$(dirname "$0")/../tests/gui/x_helpers.sh"
enter_game_dir "$img"
for mode in $modes; do
  case $mode in
    quick) args=(--mode reply --think 0) ;;
    think) args=(--mode reply --think "$think") ;;
    self-[123]) args=(--mode self --level "${mode#self-}") ;;
    pass) args=(--mode pass --think 0.3) ;;
    *) fail "unknown mode $mode" ;;
  esac
  "$probe" "${args[@]}" --games "$games" --quiet -- "$game" 2>&1 |
    grep -E '^(freeze: |freeze_probe: )' | grep -v '^freeze: game '
done
