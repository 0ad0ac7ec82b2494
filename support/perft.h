#pragma once
#include <cstdint>

class rev_board;

// Move sequences of `depth` plies from the record's position; a pass is a ply, and a line
// that ends the game early counts nothing.
uint64_t perft(rev_board& game, int depth);
