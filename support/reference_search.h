// The search as a plain mailbox walk, step for step, to check the engine's fast search against.
#pragma once
#include <cstdint>

class rev_board;

extern uint64_t reference_nodes;
int32_t reference_search(rev_board& g, int32_t depth, int32_t alpha, int32_t beta);
