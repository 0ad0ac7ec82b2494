// Every process-wide variable of the engine, and the one reset back to program start.
#include "state.h"

#include <algorithm>
#include <cstring>

#include "board.h"
#include "choice.h"
#include "helpers.h"
#include "random.h"
#include "search.h"
#include "search_root.h"

// One list for the constant and for the array the game starts from.
#define INITIAL_SQUARE_ORDER                                                                    \
    44, 45, 54, 55, 23, 26, 73, 76, 32, 62, 37, 67, 13, 16, 31, 61, 38, 68, 83, 86, 14, 15, 41, \
        51, 48, 58, 84, 85, 24, 25, 42, 52, 74, 75, 47, 57, 36, 63, 33, 35, 53, 66, 46, 64, 34, \
        43, 56, 65, 12, 17, 21, 71, 28, 78, 82, 87, 22, 27, 72, 77, 11, 18, 81, 88

// Rules (board.h)
int32_t board[100];
// Offsets between neighbours in a board numbered by tens, where 11 is one corner and 88 the
// opposite one. From 45, -11 leads to 34 and 10 to 55. The squares leave a rim of indexes around
// them, so one step from any square stays inside board[100].
const int32_t directions[8] = {-11, -10, -9, -1, 1, 9, 10, 11};
const int32_t initial_square_order[64] = {INITIAL_SQUARE_ORDER};
int32_t square_order[64] = {INITIAL_SQUARE_ORDER};
int32_t flip_stack[FLIP_STACK_SIZE];
int32_t flip_top = 0;
bool seed_fixed = false;
unsigned fixed_seed = 0;
// at_start() repeats this seed, as it does the other nonzero starting values, so an initializer
// changed here must be changed there too, or a reset would differ from a fresh start.
random_table random_state = seeded_table(1);  // random.h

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

const left_out_variable ENGINE_VARIABLES_LEFT_OUT[] = {
    {"on_choice", "a tool's hook; it watches the choices and changes nothing the search reads"},
    {"order_pos", "the search's scratch, filled from square_order at the root of every search"},
    {"children", "the search's scratch, written at each node before that node reads it"},
    {"WEIGHTS", "built once from the constant square weights; the same in every process"},
    {"compiled()::builds", "the builds compiled in and what the processor runs; constant"},
    {"current_search_build()::widest", "the widest build the processor runs; constant"},
    {"helpers", "the helper processes' own table, reset on its own (helpers.h)"},
    {"chosen_search_build", "a tool's choice of code for the same tree; reset with the rest"},
};
const int ENGINE_VARIABLES_LEFT_OUT_COUNT =
    static_cast<int>(sizeof ENGINE_VARIABLES_LEFT_OUT / sizeof ENGINE_VARIABLES_LEFT_OUT[0]);

engine_snapshot engine_snapshot::take(const rev_board& g) {
    engine_snapshot s;
// X(board) becomes a memcpy from ::board into s.board. The :: is needed because inside a member
// function the bare name would find the snapshot's own field.
#define KALTORA_TAKE(name) std::memcpy(&s.name, &::name, sizeof s.name);
    ENGINE_STATE(KALTORA_TAKE)
#undef KALTORA_TAKE
#define KALTORA_TAKE(name) std::memcpy(&s.name, &g.name, sizeof s.name);
    RECORD_STATE(KALTORA_TAKE)
#undef KALTORA_TAKE
    return s;
}

void engine_snapshot::restore_engine() const {
// Here the bare name is this snapshot's field and ::name the global, so the copy runs the other
// way. The struct declares each field with decltype, which keeps both sizes equal.
#define KALTORA_RESTORE(name) std::memcpy(&::name, &name, sizeof name);
    ENGINE_STATE(KALTORA_RESTORE)
#undef KALTORA_RESTORE
}

void engine_snapshot::restore(rev_board& g) const {
    restore_engine();
#define KALTORA_RESTORE(name) std::memcpy(&g.name, &name, sizeof name);
    RECORD_STATE(KALTORA_RESTORE)
#undef KALTORA_RESTORE
}

// Zero but for these: what a new variable in the list starts from unless it is added here.
engine_snapshot engine_snapshot::at_start() {
    // The braces zero every field, so both stack tops start at 0 and the record's part holds no
    // position; reset_engine_state therefore copies back the engine's part alone.
    engine_snapshot s{};
    std::copy(initial_square_order, initial_square_order + 64, s.square_order);
    s.search_mode = MODE_MIDGAME;
    s.search_node_limit = NO_NODE_LIMIT;
    s.random_state = seeded_table(1);
    return s;
}

std::string first_difference(const engine_snapshot& a, const engine_snapshot& b) {
// #name turns the field into text, so a differing flip_top returns "flip_top". Arrays are compared
// whole, so entries left above a stack's top count as a difference too.
#define KALTORA_COMPARE(name) \
    if (std::memcmp(&a.name, &b.name, sizeof a.name) != 0) return #name;
    ENGINE_STATE(KALTORA_COMPARE)
    RECORD_STATE(KALTORA_COMPARE)
#undef KALTORA_COMPARE
    return "";
}

void reset_engine_state() {
    // The helpers first: they are processes, not only variables.
    reset_helpers();
    engine_snapshot::at_start().restore_engine();
    // Neither this pointer nor on_choice is in ENGINE_STATE, so the restore above leaves both
    // alone and they are cleared by hand.
    chosen_search_build = nullptr;
    on_choice = nullptr;
}
