// Commands of the engine tool that drive whole games.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class rev_board;

rev_board& tool_game();  // the tool's one record, with hooks that show nothing

// Says on stderr, in one line, why the input is refused, and gives the exit status for that,
// 2, for the command to return: `return refuse("...")`.
int refuse(const std::string& why);
// A decimal number of digits only, from lo to hi, else false.
bool take_number(const std::string& s, long lo, long hi, long& out);
// Flushes stdout; if a write to it or to stderr has failed, says so once on stderr and
// returns the status for lost output, 1; else 0.
int lost_output();
// The same for a stdout that is not open at all, checked before long work.
int closed_output();
// "midgame", "exact", "wld", or "random" for the opening's random choice.
const char* mode_name(int32_t mode);

int cmd_play(std::vector<std::string> args);
int cmd_bench(std::vector<std::string> args);
