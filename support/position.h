// The engine tool's position syntax: 64 squares a1 b1 ... h8 of X, O or -, then X or O to move.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class rev_board;

// Reads a position in that syntax without touching the engine: `squares` gets the 64 squares
// and the side, 65 characters; on a bad position false with a one-line reason in `error`.
bool read_position(const std::string& text, std::string& squares, std::string& error);

// Sets up `game` and the engine arrays from text; on a bad position returns false and
// leaves a one-line reason in `error`. It starts as new_game does, which seeds the random
// sequence anew; with `reseed` false the sequence is left as it stands, for a check that must
// leave no trace.
bool set_position(rev_board& game, const std::string& text, std::string& error, bool reseed = true);

// Takes a position from the front of a command's arguments, as one argument or as the 64
// squares and the side (with or without its one space) in two, and sets it up; false with a
// reason that shows the argument if it is bad.
bool take_position(rev_board& game, std::vector<std::string>& args, std::string& error);

// Plays random legal moves from the start until `empties` squares are left and the side to
// move can move, and returns that position in the syntax above. `state` drives a generator
// of our own, so the positions are the same with every C library.
std::string random_position(rev_board& game, int empties, uint32_t& state);

// The record's position in the syntax above.
std::string position_text(const rev_board& game);

// A display grid (cells or shown) as the 64 squares of that syntax, a1 b1 ... h8.
std::string grid_text(const int32_t grid[64]);
