// The strong player's options, for the commands that offer it: --strong, --move-time MS,
// --threads N, --hash MB and --weights FILE.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "strong.h"

class tool_options;

struct strong_setup {
    bool on = false;
    double move_ms = 1000;
    bool move_ms_given = false;
    int threads = 1;
    uint64_t hash_mb = 64;
    std::string weights;  // the installed weights unless --weights names a file
    std::string build;    // of the search, solve's --build; empty for the widest that runs
};

// Takes --weights FILE out of `args` (before the other options are read); 0 or refuse()'s
// status.
int take_weights_option(std::vector<std::string>& args, std::string& path);
// Declares --strong, --move-time, --threads and --hash.
void declare_strong_options(tool_options& options);
// Reads them: the options that tune the strong player are refused without --strong, and
// --level with it. 0 or refuse()'s status.
int read_strong_options(const tool_options& options, const std::string& weights,
                        strong_setup& setup);
// Loads the weights and makes the tables; refuse()'s status, 2, with one line when the
// weights are missing, short or damaged.
int start_strong(const strong_setup& setup, strong::player& player);
// The square of a strong player's move as the tool names it.
std::string strong_move_name(int move);
