#include "position.h"

#include <cstdio>
#include <vector>

#include "board.h"
#include "search.h"

namespace {

// One character of an argument: a whole UTF-8 sequence, or a single byte that is not one.
struct text_char {
    std::string bytes;
    uint32_t code;  // the code point, or the byte itself when `valid` is false
    bool valid;
};

std::vector<text_char> characters(const std::string& s) {
    std::vector<text_char> out;
    for (size_t k = 0; k < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[k]);
        size_t len = b < 0x80                 ? 1
                     : b >= 0xC2 && b <= 0xDF ? 2
                     : b >= 0xE0 && b <= 0xEF ? 3
                     : b >= 0xF0 && b <= 0xF4 ? 4
                                              : 0;
        uint32_t code = len == 1 ? b : len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
        bool valid = len > 0 && k + len <= s.size();
        for (size_t j = 1; valid && j < len; j++) {
            unsigned char c = static_cast<unsigned char>(s[k + j]);
            valid = (c & 0xC0) == 0x80;
            code = code << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode's end are not characters.
        if (valid && ((len == 3 && code < 0x800) || (len == 4 && code < 0x10000) ||
                      (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF))
            valid = false;
        if (!valid) len = 1, code = b;
        out.push_back({s.substr(k, len), code, valid});
        k += len;
    }
    return out;
}

// The code points a terminal shows as nothing, as a plain space, or that move or break the
// text around them: controls, separators but the space itself, format characters and every
// default-ignorable code point, as Unicode 14 lists them (general categories Cc, Zs, Zl, Zp and
// Cf, and the property Default_Ignorable_Code_Point).
struct code_range {
    uint32_t first, last;
};
constexpr code_range UNSHOWN[] = {
    {0x0000, 0x001F},   {0x007F, 0x00A0},   {0x00AD, 0x00AD},   {0x034F, 0x034F},
    {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x115F, 0x1160},   {0x1680, 0x1680},
    {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x2000, 0x200F},   {0x2028, 0x202F},
    {0x205F, 0x206F},   {0x3000, 0x3000},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x13438}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
};

bool printable(const text_char& c) {
    if (!c.valid) return false;
    for (const code_range& r : UNSHOWN)
        if (c.code >= r.first && c.code <= r.last) return false;
    return true;
}

std::string shown(const text_char& c) {
    if (c.bytes == "\\") return "\\\\";
    if (printable(c)) return c.bytes;
    char buf[16];
    if (c.code == '\n') return "\\n";
    if (c.code == '\t') return "\\t";
    if (c.code == '\r') return "\\r";
    if (c.valid && c.code > 0xFFFF)
        std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(c.code));
    else if (c.valid && c.code >= 0x80)
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c.code));
    else
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c.code));
    return buf;
}

std::string quoted(const text_char& c) { return "'" + shown(c) + "'"; }

}  // namespace

std::string quoted(const std::string& text) {
    constexpr size_t SHOWN = 40;
    std::vector<text_char> chars = characters(text);
    std::string out = "'";
    for (size_t k = 0; k < chars.size() && k < SHOWN; k++) out += shown(chars[k]);
    return out + (chars.size() > SHOWN ? "\u2026'" : "'");
}

bool set_position(rev_board& game, const std::string& text, std::string& error) {
    std::vector<text_char> chars = characters(
        text == "start" ? "---------------------------OX------XO--------------------------- X"
                        : text);
    // The side is the last character; one space may stand between it and the squares.
    size_t n = chars.size();
    bool spaced = n >= 2 && chars[n - 2].bytes == " ";
    size_t squares = n == 0 ? 0 : spaced ? n - 2 : n - 1;
    if (squares != 64) {
        error = "position " + quoted(text) + " must be 64 squares and the side to move, got " +
                (spaced ? std::to_string(squares) + " squares, a space and the side"
                        : std::to_string(n) + " characters");
        return false;
    }
    for (int k = 0; k < 64; k++) {
        const std::string& c = chars[k].bytes;
        if (c != "X" && c != "O" && c != "-") {
            error = "square " + square_name(reading_square(k)) + " holds " + quoted(chars[k]) +
                    ", expected X, O or -";
            return false;
        }
    }
    if (chars[n - 1].bytes != "X" && chars[n - 1].bytes != "O") {
        error = "side to move must be X or O, got " + quoted(chars[n - 1]);
        return false;
    }
    std::string t;
    for (int k = 0; k < 64; k++) t += chars[k].bytes;
    t += chars[n - 1].bytes;
    for (int k : {27, 28, 35, 36}) {  // d4 e4 d5 e5
        if (t[k] == '-') {
            error = "centre square " + square_name(reading_square(k)) + " is empty";
            return false;
        }
    }
    // new_game lays the frame and clears the stacks; no computer may move in it.
    int32_t dark_level = game.dark_level, light_level = game.light_level;
    game.dark_level = game.light_level = 0;
    game.new_game();
    game.dark_level = dark_level;
    game.light_level = light_level;
    game.discs = game.dark_count = game.light_count = 0;
    for (int k = 0; k < 64; k++) {
        int index = reading_square(k);
        board[index] = t[k] == 'X' ? DARK : t[k] == 'O' ? LIGHT : EMPTY;
        game.discs += board[index] != EMPTY;
        game.dark_count += board[index] == DARK;
        game.light_count += board[index] == LIGHT;
    }
    int p = 0;
    for (int occupied = 1; occupied >= 0; occupied--)
        for (int index : initial_square_order)
            if ((board[index] != EMPTY) == (occupied == 1)) square_order[p++] = index;
    game.side = t[64] == 'X' ? DARK : LIGHT;
    game.sync_cells();
    return true;
}

uint64_t perft(rev_board& g, int depth) {
    if (depth == 0) return 1;
    int32_t moves[64];
    int32_t n = list_moves(g, moves);
    if (n == 0) {
        g.side = opponent(g.side);
        uint64_t count = g.count_moves() > 0 ? perft(g, depth - 1) : 0;
        g.side = opponent(g.side);
        return count;
    }
    uint64_t count = 0;
    for (int32_t k = 0; k < n; k++) {
        g.make_move(moves[k]);
        count += perft(g, depth - 1);
        g.undo_move();
    }
    return count;
}

namespace {

char square_char(int32_t v) { return v == DARK ? 'X' : v == LIGHT ? 'O' : '-'; }

}  // namespace

std::string position_text(const rev_board& game) {
    std::string text;
    for (int k = 0; k < 64; k++) text += square_char(board[reading_square(k)]);
    return text + (game.side == DARK ? " X" : " O");
}

std::string grid_text(const int32_t grid[64]) {
    std::string text;
    for (int k = 0; k < 64; k++) text += square_char(grid[reading_cell(k)]);
    return text;
}

std::string random_position(rev_board& g, int empties, uint32_t& state) {
    for (;;) {
        std::string error;
        set_position(g, "start", error);
        while (64 - g.discs > empties) {
            if (g.count_moves() == 0) g.side = opponent(g.side);
            int32_t moves[64];
            int32_t n = list_moves(g, moves);
            if (n == 0) break;  // the game ended early; start again
            state = state * 1103515245u + 12345u;
            g.make_move(moves[(state >> 16) % n]);
        }
        if (64 - g.discs == empties && g.count_moves() > 0) return position_text(g);
    }
}

// A position may come as one argument or as the 64 squares and the side in two.
bool take_position(rev_board& game, std::vector<std::string>& args, std::string& error) {
    if (args.empty()) {
        error = "missing POSITION";
        return false;
    }
    std::string text = args[0];
    args.erase(args.begin());
    // The side apart may bring its one space along.
    if (characters(text).size() == 64 && !args.empty()) {
        std::vector<text_char> side = characters(args[0]);
        if (side.size() == 1 || (side.size() == 2 && side[0].bytes == " ")) {
            text += side.size() == 1 ? " " + args[0] : args[0];
            args.erase(args.begin());
        }
    }
    return set_position(game, text, error);
}
