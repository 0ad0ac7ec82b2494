// The exact endgame solver: a search of its own beside the levels' fixed tree, on positions
// held as values, so any number of searches and threads can run at once.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace solver {

// Bit y * 8 + x is square (x, y), a1 the top-left; `player` holds the side to move's discs.
struct position {
    uint64_t player = 0, opponent = 0;
    bool dark_to_move = true;
};

// From 64 squares a1 b1 .. h8 of X, O or - and the side X or O, 65 characters in all, as
// the engine tool's position syntax gives them once checked.
position position_from_squares(const std::string& squares);
// The same squares and side back.
std::string squares_of(const position& pos);

// The squares where the side to move can play.
uint64_t legal_moves(const position& pos);
// The position after the side to move plays `square` (a legal move) or passes (PASS).
position after_move(const position& pos, int square);

constexpr int PASS = 64;            // as a move: the side to move has none and the other has
constexpr int NO_MOVE = -1;         // as a move: the game is over
std::string move_name(int square);  // "d3", "pass" or "none"

// How a finished game scores: by the disc difference with the empty squares given to the
// winner (as the Othello world scores), or by the disc difference alone (as the levels'
// exact mode does).
enum class scoring { empties_to_winner, discs_only };

struct result {
    int value = 0;  // from the side to move's view; with win/loss/draw 1, 0 or -1
    int move = NO_MOVE;
    std::vector<int> pv;  // from `move` on, passes included
    uint64_t nodes = 0;
    double seconds = 0;
    bool stopped = false;  // the stop flag was raised; nothing else holds
};

// What the solver knows while it works, for a progress line: the value lies in lower..upper.
struct progress {
    int lower, upper;
    uint64_t nodes;
    double seconds;
};

struct table;
class thread_pool;

class endgame_solver {
public:
    endgame_solver();
    ~endgame_solver();
    // `build` names the instruction-set build of the search ("generic", "avx2", "avx512"),
    // which the caller has checked this processor runs; false with a reason in `error` when
    // the table of `hash_mb` megabytes cannot be had or the build is not compiled in.
    bool configure(int threads, uint64_t hash_mb, const std::string& build, std::string& error);
    // An evaluation of a position for the side to move (`own`), more is better, that orders
    // the moves far from the end; without one the solver orders by mobility alone. Values
    // never depend on it, only the nodes and the time. `context` is passed back as it is.
    using evaluation = int32_t (*)(const void* context, uint64_t own, uint64_t other);
    void set_evaluation(evaluation f, const void* context);
    // Exact value (or win/loss/draw) of `pos`, its best move and principal variation. `stop`,
    // when not null, is read throughout: once it is not 0 the solve ends with `stopped`.
    // `on_progress` is called now and then from the calling thread.
    result solve(const position& pos, bool wld, scoring how = scoring::empties_to_winner,
                 const int* stop = nullptr,
                 const std::function<void(const progress&)>& on_progress = nullptr);

private:
    std::unique_ptr<table> tt;
    std::unique_ptr<thread_pool> pool;
    const struct core* search = nullptr;
    evaluation eval = nullptr;
    const void* eval_context = nullptr;
};

}  // namespace solver
