// The engine's invariants, checked from outside while games are played.
#pragma once
#include <string>

class rev_board;

// Empty when the engine state is sound, else a one-line description of the first fault:
// square_order a permutation with the centre first and the occupied squares before the
// empty ones, the counts matching the board, the flip stack replaying back to the start
// position, no search in progress and both stacks within their bounds. With cells_synced,
// also that the display grid shows the board (true right after a move; new_game lets a
// computer Dark search before it copies the board).
std::string engine_check(const rev_board& game, bool cells_synced);
