// The board view: its state, the FLTK board widget and the flip animation.
#pragma once
#include <FL/Fl_Image.H>
#include <FL/Fl_Widget.H>

#include <cstdint>

#include "board.h"

// Relative to the working directory, so an installed copy finds it through its launcher's Path.
#define SPRITE_FILE "./img/classic1.png"

// The sprite strip: 50x50 frames side by side, frame v at x = 50 * v.
constexpr int SQUARE = 50;
constexpr int STRIP_FRAMES = 32;

class RevBoard {
public:
    bool animate;
    int32_t shown[64];
    rev_board game;
    Fl_Image* sprites;

    virtual void draw() = 0;
    virtual ~RevBoard() {}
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
