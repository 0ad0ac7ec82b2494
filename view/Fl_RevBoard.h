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

// Defined by the application shell (app/shell.cpp).
extern Fl_RevBoard* the_board;
void show_message(const char* text);
void show_status();
