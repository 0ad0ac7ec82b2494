#include <FL/Fl.H>

#include <algorithm>

#include "Fl_RevBoard.h"

namespace {

constexpr double TICK = 0.01;

// Set during a tick's hand-over, from copying cells to shown until its pending ticks are
// cancelled. An animation started inside that window would lose its timeout to the cancellation
// and leave anim_step non-zero for good, so presses and nested ticks stay out of it.
bool handing_over = false;

// Frame rule: a flipping disc is drawn at frame c + t, its new value plus the step. After
// Light's move t runs -30 ... -1, so a disc turning Light (c = 31) shows frames 1 ... 30; after
// Dark's it runs 29 ... 1, so a disc turning Dark (c = 1) shows 30 ... 2. Discs that appear or
// go change at once. The final display turns discs both ways, so s against c gives the way.
int32_t stepped(int32_t s, int32_t c, int32_t t, bool running) {
    if (s == c) return s;
    if (s == 0) return c;
    if (running) return c + t;
    if (c == 0) return c;
    return s > c ? c + t : c - t;
}

}  // namespace

bool animation_handing_over() { return handing_over; }

void start_animation() {
    rev_board& game = the_board->game;
    // Dark to move in a running game means Light has just moved; see stepped().
    game.anim_step = (game.running != 0 && game.side != LIGHT) ? -30 : 29;
    Fl::add_timeout(TICK, animation_tick, the_board);
}

void animation_tick(void* data) {
    Fl_RevBoard* view = static_cast<Fl_RevBoard*>(data);
    rev_board& game = view->game;
    // The tick whose hand-over is running will hand the turn on; doing it here as well would
    // start the next move's animation just before that tick cancels its timeout.
    if (handing_over && game.anim_step == 0) return;

    int32_t t = game.anim_step;
    for (int i = 0; i < 64; i++) {
        int32_t& s = view->shown[i];
        s = view->animate ? stepped(s, game.cells[i], t, game.running != 0) : game.cells[i];
    }
    if (!view->animate)
        game.anim_step = 0;
    else if (game.anim_step > 0)
        game.anim_step--;
    else if (game.anim_step < 0)
        game.anim_step++;
    view->redraw();
    Fl::check();
    if (game.anim_step != 0) {
        Fl::repeat_timeout(TICK, animation_tick, data);
        return;
    }

    bool outer = handing_over;
    handing_over = true;
    std::copy(game.cells, game.cells + 64, view->shown);
    game.anim_step = 0;
    view->redraw();
    Fl::check();
    Fl::remove_timeout(animation_tick);
    handing_over = outer;
    // Whatever started an animation during the check above now owns the hand-over; it must
    // keep one tick, or the board would refuse presses until Game/New.
    if (game.anim_step != 0) {
        Fl::add_timeout(TICK, animation_tick, data);
        return;
    }
    the_board->game.next_turn();
    the_board->game.computer_turn();
}
