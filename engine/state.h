// The engine's process-wide state as a whole: one description of it, one reset, and the
// invariants it must keep. The variables themselves are declared with the code that uses them
// (board.h, search.h, choice.h) and, but for the search's scratch and the helpers' own table,
// defined in state.cpp.
#pragma once
#include <cstdint>
#include <string>

#include "board.h"
#include "random.h"
#include "search.h"

// Every process-wide variable a game or a search reads or writes, as X(name); a snapshot holds
// each under its own name and type. The rest of the engine's variables are in
// ENGINE_VARIABLES_LEFT_OUT (state.cpp), each with the reason.
// clang-format off
#define ENGINE_STATE(X) \
    X(board)            \
    X(square_order)     \
    X(flip_stack)       \
    X(flip_top)         \
    X(seed_fixed)       \
    X(fixed_seed)       \
    X(random_state)     \
    X(move_stack)       \
    X(move_top)         \
    X(search_mode)      \
    X(move_stack_high)  \
    X(search_nodes)     \
    X(search_node_limit)
// clang-format on
// The game record's part of a position: its owner's, not the process's, but a search reads it
// and a move changes it.
#define RECORD_STATE(X) X(side) X(discs) X(dark_count) X(light_count) X(running) X(cells)

struct engine_snapshot {
#define KALTORA_SNAPSHOT_MEMBER(name) decltype(::name) name;
    ENGINE_STATE(KALTORA_SNAPSHOT_MEMBER)
#undef KALTORA_SNAPSHOT_MEMBER
#define KALTORA_SNAPSHOT_MEMBER(name) decltype(rev_board::name) name;
    RECORD_STATE(KALTORA_SNAPSHOT_MEMBER)
#undef KALTORA_SNAPSHOT_MEMBER

    static engine_snapshot take(const rev_board& g);
    // The process's variables as a program starts; the record's part zero.
    static engine_snapshot at_start();
    void restore(rev_board& g) const;
    void restore_engine() const;  // the process's variables only
};

// The first variable, in the order above, in which two snapshots differ; "" when none does.
std::string first_difference(const engine_snapshot& a, const engine_snapshot& b);

// A process-wide variable that a snapshot leaves out, and why.
struct left_out_variable {
    const char* name;  // as nm -C names it, without namespaces
    const char* why;
};
extern const left_out_variable ENGINE_VARIABLES_LEFT_OUT[];
extern const int ENGINE_VARIABLES_LEFT_OUT_COUNT;

// Puts every process-wide variable back to its value at program start, so a test, a tool
// command or a fuzz input never sees what an earlier one left behind; ends every helper
// process. The game record is not touched: it belongs to its owner.
void reset_engine_state();

// What engine_check looks at beyond the state every position must satisfy (square_order a
// permutation with the centre first and the occupied squares before the empty ones, counts
// matching the board, no search in progress, both stacks within their bounds):
enum : int {
    CHECK_CELLS = 1,    // the display grid shows the board: true right after a move, but
                        // new_game lets a computer Dark search before it copies the board
    CHECK_HISTORY = 2,  // the flip stack replays back to the start: a game, not a set position
};

// Empty when the engine state is sound, else a one-line description of the first fault.
std::string engine_check(const rev_board& game, int checks);
