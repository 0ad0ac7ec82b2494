// The engine's process-wide state as a whole: one reset, and the invariants it must keep.
// The variables themselves are declared with the code that uses them (board.h, search.h,
// choice.h, background.h) and all defined in state.cpp.
#pragma once
#include <string>

class rev_board;

// Puts every process-wide variable back to its value at program start, so a test, a tool
// command or a fuzz input never sees what an earlier one left behind. The game record is
// not touched: it belongs to its owner.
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
