// The one game of a protocol session (GTP, NBoard), played move for move as the window plays
// a person against the computer.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "choice.h"
#include "notation.h"
#include "strong.h"

class rev_board;

struct session_move {
    int32_t side;    // DARK or LIGHT
    int32_t square;  // board index, 0 for a pass
};

// The other side's moves are made as a click makes them and the computer's are its choice on
// the same record, each followed by the window's turn change, so every search sees the state
// that the game's earlier searches left. Passes are recorded when the turn change makes them.
class session_game {
public:
    explicit session_game(rev_board& record) : game(record) {}

    rev_board& game;
    int32_t level = 1;  // the computer's level, 1-3
    std::vector<session_move> history;
    // The strong player in place of the level when set, with a clock for each side and
    // NBoard's midgame depth (0: as deep as the clock allows).
    strong::player* strong = nullptr;
    strong::game_clock clocks[2];
    int strong_depth = 0;
    strong::game_clock& clock_of(int32_t side);
    // The strong player's choice for the side to move by that side's clock, not played; the
    // time it took is taken off that clock unless it is only a question (reg_genmove).
    strong::choice strong_choice(bool on_the_clock = true);

    void new_game();  // as Game -> New: the level stays, the random opening is seeded anew
    // Any other start, in the engine tool's position syntax, followed by the turn change; false
    // with the reason for a bad position. With `reseed` false the random sequence is left as
    // it stands, for a check that must leave no trace.
    bool start_from(const std::string& position, std::string& error, bool reseed = true);
    bool over() const;
    bool to_move(int32_t side) const;  // the game runs and it is that side's turn
    // The side has no move now: the game is over, or the turn change has just passed it.
    bool passed(int32_t side) const;
    bool legal(int32_t square) const;  // for the side to move
    // A legal move of the side to move, made as a click makes it.
    void person_move(int32_t square);
    // The computer's choice for the side to move, played; the choice as the search left it.
    move_choice computer_move();
    // Takes back the last real move and the passes after it; false when there is none.
    bool undo();
    int32_t moves_of(int32_t side) const;  // legal moves that side would have now

    // The turn change has passed the side to move and the other program has not yet said so
    // (NBoard sends every pass back as a move).
    bool pass_pending() const { return pass_owed; }
    void pass_taken() { pass_owed = false; }
    // The pass the turn change made last owed again, for a record that goes on from before the
    // other program gave it: owed exactly when the last thing the game did was that pass.
    void pass_owed_again() {
        pass_owed = !over() && !history.empty() && history.back().square == 0;
    }

private:
    bool pass_owed = false;
    void after_move(int32_t mover);
    void turn_change();  // the window's, with the pass it makes recorded
};

// Reads one line of standard input without its end; a line longer than `most` bytes is read
// to its end but kept cut, and `too_long` says so. False at end of input.
bool read_input_line(std::string& line, size_t most, bool& too_long);

// The game's position as the strong player's.
solver::position strong_position(const rev_board& game);
// A strong player's choice as the levels' choice is told: the board index (0 a pass, -1
// none), the mode, the value in discs.
move_choice as_move_choice(const strong::choice& c);

// The board as rows 1-8 under the column letters, * for Dark, O for Light, . empty.
std::string board_picture();

// Runs `work` in a forked copy of this process and returns what it returned, so a choice that
// must not change the game (a regression move, go's random opening move) leaves no trace in
// the engine state or the random sequence. False if the copy could not be made or died.
bool in_child(std::string (*work)(void*), void* data, std::string& out);
