// What a match prints: a line for each failed game (and each game with --list), and the table.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "refereed_game.h"

// The game's line as it ends: its fault on stderr, or with `list` its result on stdout.
void report_game(size_t index, const match_game& game, const game_result& result, bool list);
// The table of the results of Kaltora ("Level one", ...) against the engine `other`.
void report_table(const std::string& kaltora, const std::vector<std::string>& other,
                  const std::vector<game_result>& results);
// How many games failed.
long failed_games(const std::vector<game_result>& results);
