// Entry points of the search tree, one for each instruction set it is compiled for
// (SEARCH_BUILD_NAME(search_root) in search_core.cpp).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "builds.h"

class rev_board;

int32_t search_root_generic(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);
int32_t search_root_avx2(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);
int32_t search_root_avx512(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);

using search_root_fn = int32_t (*)(const rev_board& g, int32_t depth, int32_t alpha, int32_t beta);

// Every search from a root starts so: `mode` set as search_mode and the root's slot marked as
// holding no move yet (-1), then `root`, one build's entry, or the build rev_board::search
// runs when it is nullptr.
int32_t search_from_root(const rev_board& g, int32_t mode, int32_t depth, int32_t alpha,
                         int32_t beta, search_root_fn root = nullptr);

// Which of them this processor runs: avx2_search_runs, avx512_search_runs (builds.h).

struct search_build {
    const char* name;
    search_root_fn root;
    bool runs;          // on this processor
    const char* needs;  // what a processor needs to run it
};

// Every build compiled into the program, the plain one first and the widest last.
std::vector<search_build> compiled_search_builds();
// The builds this processor runs, the plain one first and the one search() uses by default last.
std::vector<search_build> runnable_search_builds();
// The compiled build of that name, or nullptr.
const search_build* search_build_named(const std::string& name);

// The build rev_board::search runs; nullptr, the value at program start, for the widest this
// processor runs.
extern const search_build* chosen_search_build;
// The build rev_board::search runs now.
const search_build& current_search_build();
