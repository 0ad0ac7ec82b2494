// Commands of the engine tool that drive whole games.
#pragma once
#include <string>
#include <vector>

class rev_board;

rev_board& tool_game();  // the tool's one record, with hooks that show nothing
int cmd_play(std::vector<std::string> args);
int cmd_bench(std::vector<std::string> args);
