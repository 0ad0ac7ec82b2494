// Reversi rules and the one game record of the process.
#pragma once
#include <cstdint>

enum : int32_t { EMPTY = 0, DARK = 1, LIGHT = 31, BORDER = 128 };

inline int32_t opponent(int32_t s) { return s == LIGHT ? DARK : LIGHT; }

// Square (x, y) on the 10x10 mailbox; the frame stops every ray without range tests.
inline int32_t square_index(int32_t x, int32_t y) { return x + 10 * y + 11; }

// Bound: each of the four lines through the played square has at most 8 squares, and the
// square itself plus one bracketing disc per flipping ray are not flipped, so a move flips at
// most 4 * 6 = 24 discs and its record takes at most 26 entries. Every record on the stack,
// game or trial move, put a disc on one of the 60 empty squares, so at most 60 are stacked.
constexpr int FLIP_STACK_SIZE = 60 * 26;

extern int32_t board[100];
extern const int32_t directions[8];
extern const int32_t initial_square_order[64];  // square_order at program start
extern int32_t square_order[64];
extern int32_t flip_stack[FLIP_STACK_SIZE];
extern int32_t flip_top;

// new_game seeds rand() from the clock unless a tool has fixed the seed to replay games.
extern bool seed_fixed;
extern unsigned fixed_seed;

class rev_board {
public:
    int32_t dark_level = 0;
    int32_t light_level = 1;
    int32_t running = 0;
    int32_t cells[64] = {};
    int32_t side = 0;
    int32_t discs = 0;
    int32_t dark_count = 0;
    int32_t light_count = 0;
    int32_t anim_step = 0;
    void (*on_message)(const char*) = nullptr;
    void (*on_animate)() = nullptr;
    void (*on_status)() = nullptr;

    virtual ~rev_board() {}

    // Rules (board.cpp)
    void new_game();
    int32_t is_legal_move(int32_t x, int32_t y, int32_t s) const;
    int32_t is_legal_square(int32_t index, int32_t s) const;
    int32_t captures_in_direction(int32_t index, int32_t step, int32_t s) const;
    void play(int32_t x, int32_t y);
    void make_move(int32_t index);
    void undo_move();
    int32_t count_moves() const;
    void sync_cells();
    void flip_direction(int32_t index, int32_t step);

    // Turn flow (turn.cpp)
    void next_turn();
    void show_final_position();

    // Evaluation (eval.cpp)
    int32_t evaluate();
    int32_t weighted_discs() const;
    int32_t frontier_value(int32_t index) const;
    int32_t frontier_total() const;
    int32_t final_score() const;
    int32_t disc_difference() const;
    int32_t wld_sign() const;

    // Search (search.cpp)
    int32_t search(int32_t depth, int32_t alpha, int32_t beta);

    // Move choice (choice.cpp)
    void computer_turn();
    void computer_move(int32_t level);
    void random_move();
};
