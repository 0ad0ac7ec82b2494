// The engine tool's position syntax: 64 squares a1 b1 ... h8 of X, O or -, then X or O to move.
#pragma once
#include <cstdint>
#include <string>

class rev_board;

// Sets up `game` and the engine arrays from text; on a bad position returns false and
// leaves a one-line reason in `error`.
bool set_position(rev_board& game, const std::string& text, std::string& error);

std::string square_name(int index);  // board index to "d3"

// Move sequences of `depth` plies from the record's position; a pass is a ply, and a line
// that ends the game early counts nothing.
uint64_t perft(rev_board& game, int depth);
