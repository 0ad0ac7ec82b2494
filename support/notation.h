// How the tools, the protocols and the window write the game's things: squares and vertices,
// colours, levels, the start position, numbers and seeds.
#pragma once
#include <cstdint>
#include <string>

// The engine tool's 64 squares a1 b1 ... h8 of the start position, and with its side to move.
extern const char* const START_SQUARES;
extern const char* const START_POSITION;

// "D3" for a board index, "pass" for 0: the protocols' spelling.
std::string vertex_name(int32_t square);
// A board index from "d3" or "D3", 0 for "pass" in any case, -1 for anything else.
int32_t parse_vertex(const std::string& text);
// DARK for black or b, LIGHT for white or w, in any case; 0 for anything else.
int32_t parse_colour(const std::string& text);
const char* colour_name(int32_t side);  // "black" or "white", GTP's names

// "Human" for 0, "Level one" to "Level three" for 1-3, as the Options window names them.
const char* level_name(int32_t level);

// ASCII letters only, whatever the locale.
std::string lower_ascii(std::string s);
std::string upper_ascii(std::string s);

// A decimal number of digits only, from lo to hi, else false. Leading zeros say nothing of
// the size.
bool take_number(const std::string& s, long lo, long hi, long& out);

// Seeds of rand() run from 1: the C library plays seed 0 as seed 1.
constexpr long MOST_SEED = 4294967295L;
