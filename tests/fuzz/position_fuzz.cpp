// Fuzzes the engine tool's position parser: arguments separated by newlines in the input.
// Every input is either set up soundly or refused with a one-line reason.
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board.h"
#include "perft.h"
#include "position.h"
#include "state.h"

namespace {

// The rules bound the moves of a side with `own` discs against `other` discs and `empty` empty
// squares: each move is on an empty square; the disc it flips beside that square lies on one of
// the 4 lines through one of the other side's discs, and each such line serves one move at most,
// since its far side holds the rest of the flipped run; and the run ends at one of the side's
// own discs, which ends one run in each of its 8 directions.
constexpr int most_moves(int empty, int other, int own) {
    return std::min({empty, 4 * other, 8 * own});
}

// With 64 squares in all, no position has more: empty = 46, other = 12, own = 6.
constexpr int MOST_MOVES = 46;
constexpr bool no_position_has_more() {
    int most = 0;
    for (int other = 0; other <= 64; other++)
        for (int own = 0; own + other <= 64; own++)
            most = std::max(most, most_moves(64 - other - own, other, own));
    return most == MOST_MOVES;
}
static_assert(no_position_has_more(), "the most moves any split of the 64 squares allows");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rev_board game;
    reset_engine_state();
    game.dark_level = game.light_level = 0;
    std::vector<std::string> args(1);
    for (size_t k = 0; k < size; k++) {
        if (data[k] == '\n')
            args.emplace_back();
        else
            args.back() += char(data[k]);
    }
    std::string error;
    if (!take_position(game, args, error)) {
        // One short line a terminal shows as it is: the argument's echo is escaped and cut,
        // to 40 characters of at most 10 bytes each. The C library's own decoder judges the
        // UTF-8.
        static bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
        if (error.empty() || error.size() > 520) std::abort();
        if (utf8 && std::mbstowcs(nullptr, error.c_str(), 0) == static_cast<size_t>(-1))
            std::abort();
        for (char c : error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        return 0;
    }
    // An accepted position is a sound engine state the rules can work on.
    std::string fault = engine_check(game, CHECK_CELLS);
    if (!fault.empty()) {
        std::fprintf(stderr, "accepted but unsound: %s\n", fault.c_str());
        std::abort();
    }
    // A ply has at most as many choices as the rules allow, a pass being one: a listing that
    // takes an illegal square or one square twice soon shows.
    bool dark = game.side == DARK;
    int own = dark ? game.dark_count : game.light_count;
    int other = dark ? game.light_count : game.dark_count;
    uint64_t first = std::max(1, most_moves(64 - game.discs, other, own));
    if (perft(game, 1) > first || perft(game, 2) > first * MOST_MOVES) std::abort();
    return 0;
}
