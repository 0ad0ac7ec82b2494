// The board view: its state, the FLTK board widget and the flip animation.
#pragma once
#include <FL/Fl_Image.H>
#include <FL/Fl_Widget.H>

#include <algorithm>
#include <cstdint>

#include "board.h"
#include "sprite_strip.h"

class RevBoard {
public:
    bool animate;       // false: a move is shown at once, at the animation's first tick
    int32_t shown[64];  // the sprite frame on the screen for each cell (cell_index)
    rev_board game;
    Fl_Image* sprites;

    virtual void draw() = 0;
    virtual ~RevBoard() {}

    // Ends any animation where it stands and shows the record's cells as they are.
    void show_cells_at_once() {
        game.anim_step = 0;
        std::copy(game.cells, game.cells + 64, shown);
    }
};

class Fl_RevBoard : public Fl_Widget, public RevBoard {
public:
    Fl_RevBoard(int x, int y, int w, int h);
    ~Fl_RevBoard() override;
    void draw() override;
    int handle(int event) override;
};

// The flip animation (animation.cpp).
void start_animation();
void animation_tick(void* data);
// True from the end of an animation's last frame until its pending ticks are cancelled.
bool animation_handing_over();
// How many animation ticks are waiting on the timer.
int animation_ticks_pending();
// How many times an animation has ended and handed the turn on.
long animation_hand_overs();

// The computer's turns (computer.cpp).
// The level that plays `side`, 0 for a person (and for no side, after the end).
int32_t level_of(const rev_board& g, int32_t side);
// Makes the event loop report the helpers' pipes; the board does it once it is built.
void use_helpers_in_window();
// At the end of a hand-over: the computer's turn, if it is the computer's, in a helper;
// otherwise the helpers the person's turn wants. With take_at_once, a result already there
// (a reply prepared while the person thought) is played before it returns.
void computer_turn_in_window(bool take_at_once = true);
// The computer's turn is with a helper: the board takes no presses.
bool computer_thinking();
// Ends the turn's search and every helper: before a new game, and at the end.
void stop_thinking();
// After a level has changed: a turn not yet played is decided again with the new levels.
void levels_changed();
// The rule for when helpers run, from the game as it stands; called after a person's move,
// after each of the computer's turns and at the end of a hand-over:
// - a person is to move, no animation runs and the computer's next search will be a
//   win/loss/draw or exact one: the computer's reply to each of the person's legal moves;
// - a person's move is being shown: the computer's reply to it, unless it is random;
// - otherwise none (people on both sides, or the computer on both, or no game).
void plan_helpers(const rev_board& game);

// Defined by the application shell (app/shell.cpp).
extern Fl_RevBoard* the_board;
void show_message(const char* text);
void show_status();
