// The match's openings: every line of a few moves from the start, once for each position up
// to the symmetries of the start.
#include "openings.h"

#include <algorithm>
#include <map>

#include "board.h"
#include "gtp_referee.h"

namespace {

// The squares after a symmetry that keeps the start position: x,y to column, row.
int32_t map_square(int32_t index, int sym) {
    int32_t x = column_of(index), y = row_of(index);
    switch (sym) {
        case 1:  // half turn
            return square_index(7 - x, 7 - y);
        case 2:  // the a1-h8 diagonal
            return square_index(y, x);
        case 3:  // the h1-a8 diagonal
            return square_index(7 - y, 7 - x);
        default:
            return index;
    }
}

std::string board_key(int sym) {
    std::string key(64, '-');
    for (int32_t k = 0; k < 64; k++) {
        int32_t v = board[map_square(reading_square(k), sym)];
        key[k] = v == DARK ? 'X' : v == LIGHT ? 'O' : '-';
    }
    return key;
}

void openings_below(rev_board& g, std::vector<int32_t>& line, int plies,
                    std::map<std::string, std::vector<int32_t>>& best) {
    if (static_cast<int>(line.size()) == plies) {
        // A transposition or a symmetric twin reaches one of the same four keys.
        std::string key = board_key(0);
        for (int sym = 1; sym < 4; sym++) key = std::min(key, board_key(sym));
        // Every class holds a line that opens f5, the first move players name.
        auto found = best.find(key);
        if (line[0] == square_index(5, 4) &&
            (found == best.end() || opening_text(line) < opening_text(found->second)))
            best[key] = line;
        return;
    }
    int32_t moves[64];
    int32_t n = list_moves(g, moves);
    for (int32_t k = 0; k < n; k++) {
        line.push_back(moves[k]);
        g.make_move(moves[k]);
        openings_below(g, line, plies, best);
        g.undo_move();
        line.pop_back();
    }
}

}  // namespace

std::string opening_text(const std::vector<int32_t>& line) {
    std::string s;
    for (int32_t m : line) s += square_name(m);
    return s;
}

std::vector<std::vector<int32_t>> distinct_openings(int plies) {
    rev_board g;
    referee_board(g);
    std::vector<int32_t> line;
    std::map<std::string, std::vector<int32_t>> best;
    openings_below(g, line, plies, best);
    std::vector<std::vector<int32_t>> out;
    for (auto& entry : best) out.push_back(entry.second);
    std::sort(out.begin(), out.end(),
              [](const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
                  return opening_text(a) < opening_text(b);
              });
    return out;
}
