#!/usr/bin/env bash
# The window's freeze at each computer reply, before and after: the same scripted games played
# by freeze_probe with the helper processes switched off (the game as it was) and on.
# Usage: freeze.sh PROBE GAME IMG_DIR [GAMES [THINK_SECONDS]]; needs an X display.
set -euo pipefail
probe=$1 game=$2 img=$3 games=${4:-2} think=${5:-1}
. "$(dirname "$0")/../tests/gui/x_helpers.sh"
enter_game_dir "$img"
for helpers in 0 ""; do
  KALTORA_HELPERS=$helpers "$probe" --games "$games" --think "$think" --quiet -- "$game" 2>&1 |
    grep '^freeze:'
done
