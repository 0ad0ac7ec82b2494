// The tests' build of the tool: KALTORA_FAULT=G:M miscounts Dark's discs after move M of game
// G, both counted from 1, for the check to find.
#include <cstdio>
#include <cstdlib>

#include "board.h"
#include "tool_commands.h"

namespace {

void make_fault(rev_board& game, long game_number, long move_number) {
    static long fault_game = -1, fault_move = 0;
    if (fault_game < 0) {
        const char* fault = std::getenv("KALTORA_FAULT");
        if (!fault || std::sscanf(fault, "%ld:%ld", &fault_game, &fault_move) != 2) fault_game = 0;
    }
    if (game_number == fault_game && move_number == fault_move) game.dark_count++;
}

// Set before main() runs: the hook is a constant null until then.
const bool installed = (checked_move_hook = make_fault, true);

}  // namespace
