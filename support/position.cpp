/*
 * Turns position text into engine state and back. A position passes through read_position, which
 * checks it and reduces it to 65 characters, then set_position writes those into the shared board,
 * square_order and the record's counts. take_position feeds that path from command arguments, and
 * random_position plays on from the start position until enough squares are filled. The text
 * functions go the other way, in the same square order.
 */
#include "position.h"

#include <vector>

#include "board.h"
#include "escape.h"
#include "notation.h"
#include "search.h"

bool read_position(const std::string& text, std::string& squares, std::string& error) {
    std::vector<text_char> chars = characters(text == "start" ? START_POSITION : text);
    // The side is the last character; one space may stand between it and the squares.
    size_t n = chars.size();
    // Counted in characters, not bytes. With 66 characters and a space before the last, count is
    // 66 - 2 = 64; with 65 and no space it is 65 - 1 = 64. A space inside 65 characters gives 63
    // and is refused.
    bool spaced = n >= 2 && chars[n - 2].bytes == " ";
    size_t count = n == 0 ? 0 : spaced ? n - 2 : n - 1;
    if (count != 64) {
        error = "position " + quoted(text) + " must be 64 squares and the side to move, got " +
                (spaced ? std::to_string(count) + " squares, a space and the side"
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
    // Play starts with these four filled and discs only change colour, so no game can reach a
    // position where one is empty.
    for (int k : {27, 28, 35, 36}) {  // d4 e4 d5 e5
        if (t[k] == '-') {
            error = "centre square " + square_name(reading_square(k)) + " is empty";
            return false;
        }
    }
    // Written only once every check has passed, so a refused text leaves the caller's string
    // alone.
    squares = t;
    return true;
}

bool set_position(rev_board& game, const std::string& text, std::string& error, bool reseed) {
    std::string t;
    // Parsing comes first: a bad text returns before the record or the arrays have changed.
    if (!read_position(text, t, error)) return false;
    // new_game lays the frame and clears the stacks; no computer may move in it.
    if (reseed) {
        int32_t dark_level = game.dark_level, light_level = game.light_level;
        game.dark_level = game.light_level = 0;
        game.new_game();
        game.dark_level = dark_level;
        game.light_level = light_level;
    } else {
        for (int32_t i = 0; i < 100; i++) board[i] = on_frame(i) ? BORDER : EMPTY;
        flip_top = 0;
        move_top = 0;
        game.running = 1;
    }
    // Counted afresh from the text, as new_game has left the start position's figures.
    game.discs = game.dark_count = game.light_count = 0;
    for (int k = 0; k < 64; k++) {
        int index = reading_square(k);
        board[index] = t[k] == 'X' ? DARK : t[k] == 'O' ? LIGHT : EMPTY;
        game.discs += board[index] != EMPTY;
        game.dark_count += board[index] == DARK;
        game.light_count += board[index] == LIGHT;
    }
    // Occupied squares go first, then empty ones, each group in the order of initial_square_order.
    // With 20 discs, entries 0 to 19 are occupied and the empty ones begin at
    // square_order[game.discs].
    int p = 0;
    for (int occupied = 1; occupied >= 0; occupied--)
        for (int index : initial_square_order)
            if ((board[index] != EMPTY) == (occupied == 1)) square_order[p++] = index;
    game.side = t[64] == 'X' ? DARK : LIGHT;
    game.sync_cells();
    return true;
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
            // A side without a move passes; if the other has none either, n is 0 below.
            if (g.count_moves() == 0) g.side = opponent(g.side);
            int32_t moves[64];
            int32_t n = list_moves(g, moves);
            if (n == 0) break;  // the game ended early; start again
            state = state * 1103515245u + 12345u;
            // The low bits of such a generator repeat after short cycles, so the choice uses the
            // upper 16.
            g.make_move(moves[(state >> 16) % n]);
        }
        // A failed try loops back with state already advanced, so the next one draws different
        // moves.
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
            // Both forms join to 66 characters. Any other second argument stays in args, and the
            // 64 squares alone are then refused.
            text += side.size() == 1 ? " " + args[0] : args[0];
            args.erase(args.begin());
        }
    }
    return set_position(game, text, error);
}
