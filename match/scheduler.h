// The match's games run side by side, each in a process of its own that reports its result
// through a pipe.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "refereed_game.h"

// Plays every game, `jobs` at once, with `kaltora(k)` the command line of Kaltora's engine in
// game k and `other` the opponent's, run in the folder `dir`/k+1 unless `dir` is ""; `finished(k)`
// is called as game k ends, its result in results[k]. A game whose process cannot be started
// waits for a running one to end; with none running, the games left are not played, each
// with the reason, told in one line. Stopped by SIGTERM, SIGINT or SIGHUP, it ends the games
// and every process they started, and then this process by that signal. "" or why the
// games could not go on.
std::string play_games(const std::vector<match_game>& games, size_t jobs,
                       const std::function<std::vector<std::string>(size_t)>& kaltora,
                       const std::vector<std::string>& other, const std::string& dir,
                       double timeout_s, std::vector<game_result>& results,
                       const std::function<void(size_t)>& finished);

// A game's result as the pipe carries it, and back; decode reads a cut or empty text as the
// death of the process that played it.
std::string encode(const game_result& r);
game_result decode(const std::string& text);
