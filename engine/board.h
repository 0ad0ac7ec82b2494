// Reversi rules and the one game record of the process.
#pragma once
#include <cstdint>
#include <string>

#include "squares.h"

enum : int32_t { EMPTY = 0, DARK = 1, LIGHT = 31, BORDER = 128 };

// What the turn change finds: the side to move can move; it cannot and the other side moves
// again (a pass); or neither can and the game is over.
enum : int32_t { TURN_MOVES, TURN_PASSES, TURN_ENDS };

inline int32_t opponent(int32_t s) { return s == LIGHT ? DARK : LIGHT; }

// The square numberings, board index, cell, reading position and bit, and the conversions
// between them: square_index, column_of, row_of, on_frame, cell_index, reading_square,
// reading_cell (bitboard/squares.h).

std::string square_name(int32_t index);  // board index to "d3"

// Bound: each of the four lines through the played square has at most 8 squares, and the
// square itself plus one bracketing disc per flipping ray are not flipped, so a move flips at
// most 4 * 6 = 24 discs and its record takes at most 26 entries. Every record on the stack,
// game or trial move, put a disc on one of the 60 empty squares, so at most 60 are stacked.
constexpr int FLIP_STACK_SIZE = 60 * 26;

// The engine arrays, once per process: defined in state.cpp, reset by reset_engine_state.
extern int32_t board[100];
extern const int32_t directions[8];
extern const int32_t initial_square_order[64];  // square_order at program start
// The 64 squares, occupied ones first; see make_move for how a move reorders it.
extern int32_t square_order[64];
// One record [flipped squares..., n, mover] a move, from the start of the game up.
extern int32_t flip_stack[FLIP_STACK_SIZE];
extern int32_t flip_top;

// new_game seeds the engine's random numbers (random.h) from the clock unless a tool has
// fixed the seed to replay games.
extern bool seed_fixed;
extern unsigned fixed_seed;

class rev_board {
public:
    int32_t dark_level = 0;   // who plays Dark: 0 a person, 1-3 the computer at that level
    int32_t light_level = 1;  // who plays Light, the same way
    int32_t running = 0;      // 1 from new_game until neither side can move
    int32_t cells[64] = {};   // what the view is to show, by cell_index; the search never
                              // touches it, so its trial moves stay off the screen
    int32_t side = 0;         // DARK or LIGHT to move; 0 once the game has ended
    int32_t discs = 0;        // discs on the board, 4-64: square_order's occupied prefix
    int32_t dark_count = 0;
    int32_t light_count = 0;
    int32_t anim_step = 0;  // the view's flip animation step, 0 when none runs
    // The engine's only ways to the screen; each may be left empty by a record nobody sees.
    void (*on_message)(const char*) = nullptr;  // a line of text, always a literal
    void (*on_animate)() = nullptr;             // animate from the shown grid to cells
    void (*on_status)() = nullptr;              // the score and whose move it is changed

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
    // The rule of every turn change, the window's and the tools': TURN_MOVES, or TURN_PASSES
    // and TURN_ENDS with `side` handed to the other side. It changes nothing else.
    int32_t pass_or_end();
    void message(const char* text);  // through on_message, if there is one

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

// The legal moves of the side to move, in the order of square_order; returns how many.
int32_t list_moves(const rev_board& game, int32_t moves[64]);
