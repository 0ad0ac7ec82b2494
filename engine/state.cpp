// Every process-wide variable of the engine, and the one reset back to program start.
#include "state.h"

#include <algorithm>

#include "background.h"
#include "board.h"
#include "choice.h"
#include "search.h"
#include "search_root.h"

// One list for the constant and for the array the game starts from.
#define INITIAL_SQUARE_ORDER                                                                    \
    44, 45, 54, 55, 23, 26, 73, 76, 32, 62, 37, 67, 13, 16, 31, 61, 38, 68, 83, 86, 14, 15, 41, \
        51, 48, 58, 84, 85, 24, 25, 42, 52, 74, 75, 47, 57, 36, 63, 33, 35, 53, 66, 46, 64, 34, \
        43, 56, 65, 12, 17, 21, 71, 28, 78, 82, 87, 22, 27, 72, 77, 11, 18, 81, 88

// Rules (board.h)
int32_t board[100];
const int32_t directions[8] = {-11, -10, -9, -1, 1, 9, 10, 11};
const int32_t initial_square_order[64] = {INITIAL_SQUARE_ORDER};
int32_t square_order[64] = {INITIAL_SQUARE_ORDER};
int32_t flip_stack[FLIP_STACK_SIZE];
int32_t flip_top = 0;
bool seed_fixed = false;
unsigned fixed_seed = 0;

// Search (search.h)
move_entry move_stack[MOVE_STACK_SIZE];
int32_t move_top = 0;
int32_t search_mode = MODE_MIDGAME;
uint64_t search_nodes = 0;
uint64_t search_node_limit = NO_NODE_LIMIT;
int32_t move_stack_high = 0;
const search_build* chosen_search_build = nullptr;  // search_root.h

// Move choice (choice.h)
void (*on_choice)(const move_choice&) = nullptr;

// Helper processes (background.h)
helper_job helper_jobs[MAX_HELPER_JOBS];
search_key helper_base;
const rev_board* helper_game = nullptr;
bool replies_planned = false;
int helper_limit = -1;
background_counts background_stats;
void (*on_helper_fd)(int fd, bool watch) = nullptr;

void reset_engine_state() {
    // The helpers first: they are processes, not only variables.
    cancel_background();
    std::fill(helper_jobs, helper_jobs + MAX_HELPER_JOBS, helper_job{});
    helper_base = search_key{};
    helper_limit = -1;
    background_stats = background_counts{};
    on_helper_fd = nullptr;
    std::fill(board, board + 100, 0);
    std::copy(initial_square_order, initial_square_order + 64, square_order);
    std::fill(flip_stack, flip_stack + FLIP_STACK_SIZE, 0);
    flip_top = 0;
    seed_fixed = false;
    fixed_seed = 0;
    std::fill(move_stack, move_stack + MOVE_STACK_SIZE, move_entry{0, 0});
    move_top = 0;
    search_mode = MODE_MIDGAME;
    search_nodes = 0;
    search_node_limit = NO_NODE_LIMIT;
    move_stack_high = 0;
    chosen_search_build = nullptr;
    on_choice = nullptr;
}
