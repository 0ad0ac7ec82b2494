/*
 * Translates between the text forms of squares, colours and numbers and the values the program
 * uses. Parsers fold case first and report bad input by their result: -1 for a vertex, 0 for a
 * colour, false for a number. For a vertex 0 is a valid answer, the pass.
 */
#include "notation.h"

#include <algorithm>
#include <cstdlib>

#include "board.h"

const char* const START_SQUARES =
    "---------------------------OX------XO---------------------------";
const char* const START_POSITION =
    "---------------------------OX------XO--------------------------- X";

std::string vertex_name(int32_t square) {
    if (square == 0) return "pass";
    return upper_ascii(square_name(square));
}

int32_t parse_vertex(const std::string& text) {
    std::string t = lower_ascii(text);
    if (t == "pass") return 0;
    if (t.size() != 2 || t[0] < 'a' || t[0] > 'h' || t[1] < '1' || t[1] > '8') return -1;
    return square_index(t[0] - 'a', t[1] - '1');
}

int32_t parse_colour(const std::string& text) {
    std::string t = lower_ascii(text);
    if (t == "black" || t == "b") return DARK;
    if (t == "white" || t == "w") return LIGHT;
    return 0;
}

const char* colour_name(int32_t side) { return side == DARK ? "black" : "white"; }

const char* level_name(int32_t level) {
    // Indexed unchecked: level must be 0 to 3.
    static const char* const NAMES[4] = {"Human", "Level one", "Level two", "Level three"};
    return NAMES[level];
}

std::string lower_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string upper_ascii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

bool take_number(const std::string& s, long lo, long hi, long& out) {
    // strtol alone would also take leading spaces and a sign.
    if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
    // 19 digits are past every limit, and soon past what a long holds.
    size_t first = std::min(s.find_first_not_of('0'), s.size() - 1);
    if (s.size() - first > 18) return false;
    long v = std::strtol(s.c_str() + first, nullptr, 10);
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}
