// The strong player: a midgame search of its own on positions held as values (principal
// variation, iterative deepening with aspiration windows, a transposition table, the pattern
// evaluation at the leaves), the endgame solver near the end, all cores, and a clock. It reads
// and writes none of the levels' process-wide state.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core.h"
#include "pattern_eval.h"
#include "solver.h"

namespace strong {

enum class mode { midgame, wld, exact };

struct choice {
    int move = solver::NO_MOVE;  // bit y * 8 + x, solver::PASS or solver::NO_MOVE
    int value = 0;               // in SCALE units; for wld the sign of the outcome a disc
    mode how = mode::midgame;
    int depth = 0;  // the deepest finished iteration, or the empty squares for wld and exact
    uint64_t nodes = 0;
    double ms = 0;
};

// One move's value, for hints.
struct scored_move {
    int move;
    int value;  // SCALE units
    int depth;
    bool exact;  // searched to the end of the game
};

// What a search may spend: a time and, for fixed-depth searches, a depth.
struct limits {
    double move_ms = 1000;  // 0: no time limit (then `depth` must be set)
    int depth = 0;          // the deepest midgame iteration, 0 for as deep as time allows
    bool solver = true;     // the endgame solver near the end
    bool selective = true;  // the midgame search's selective cut (core.h)
};

struct table;

class player {
public:
    player();
    ~player();
    // Threads (1 or more), the table's size, the weights file and the build of the search
    // (bb::compiled_builds; empty for the widest this processor runs), the solver's too; false
    // with one line in `error` when the weights cannot be read, the tables cannot be had or
    // the build cannot run.
    bool configure(int threads, uint64_t hash_mb, const std::string& weights, std::string& error,
                   const std::string& build = "");
    // The same with weights already loaded (tests).
    bool configure(int threads, uint64_t hash_mb, const pattern::weight_set& w, std::string& error,
                   const std::string& build = "");
    // The build configure chose.
    const char* build() const { return core_->name; }

    // The move to play in `pos` within `l`.
    choice choose(const solver::position& pos, const limits& l);
    // The value of `pos` searched to `depth` plies with the table (or without it: a table
    // entry is then never used), and the best move; on one thread.
    int search(const solver::position& pos, int depth, int& move, bool use_table = true);
    // Every legal move with its value, best first, each searched as deep as `l` allows.
    std::vector<scored_move> hints(const solver::position& pos, const limits& l);
    // The evaluation of a position for the side to move.
    int evaluate(const solver::position& pos) const;
    uint64_t nodes() const { return last_nodes; }
    // Empties from which the solver is tried exactly, for a move of `ms` milliseconds.
    int exact_from(double ms) const;

private:
    pattern::evaluator eval;
    const core* core_ = &CORE_generic;
    std::unique_ptr<table> tt;
    solver::endgame_solver endgame;
    int threads = 1;
    uint64_t last_nodes = 0;
    struct worker;
    friend struct worker;
    // The helper threads, kept from search to search; a search returns as soon as its own
    // thread is done, and the next waits until the helpers have stopped.
    struct helpers;
    std::unique_ptr<helpers> crew;
    choice midgame(const solver::position& pos, const limits& l, double until_ms);
    bool endgame_choice(const solver::position& pos, bool wld, double until_ms, choice& c);
};

// The time a move may take: a fixed time a move, or a share of a client's clock (GTP's
// time_settings and time_left), never so much that the game is lost on time.
class game_clock {
public:
    double move_ms = 1000;       // without a clock
    bool move_ms_given = false;  // --move-time given: it caps a clock's share too

    // main time, byo-yomi time and stones as GTP gives them (seconds); byo-yomi time with
    // no stones means no limit.
    void settings(double main_s, double byo_s, int stones);
    // The time left on our clock and the stones left in the byo-yomi period (0: main time).
    void left(double seconds, int stones);
    // Milliseconds for the next move, with `empties` empty squares.
    double budget_ms(int empties) const;
    // A move took `ms`: our own count of the clock, for a client that sends no time_left.
    void spent(double ms);
    bool running() const { return has_clock; }

private:
    bool has_clock = false;
    double main_left = 0, byo = 0;
    int byo_stones = 0, stones_left = 0;
};

// The square of bit b of a position, and back: the board's index x + 10 * y + 11.
int board_index_of_bit(int bit);

}  // namespace strong
