#include <FL/Fl.H>

#include <algorithm>

#include "Fl_RevBoard.h"

namespace {

constexpr double TICK = 0.01;
// Dark's move and Light's reply each register a tick of their one animation; more ticks would
// only run it faster.
constexpr int MOST_PENDING = 2;

// Set during a tick's hand-over, from copying cells to shown until its pending ticks are
// cancelled. An animation started inside that window would lose its timeout to the cancellation
// and leave anim_step non-zero for good, so presses and nested ticks stay out of it.
bool handing_over = false;

// Ends of an animation so far, each followed by one hand-over. A tick that finds it changed
// after its check was stepping an animation that a tick run inside that check has ended.
long hand_overs = 0;
// Animation ticks registered with FLTK and neither run nor cancelled yet.
int pending = 0;

// What FLTK holds decides: a tick called directly, or a timer cancelled from outside, leaves
// nothing to count.
int count_pending(void* data) {
    if (data == nullptr || !Fl::has_timeout(animation_tick, data)) pending = 0;
    return pending;
}

// FLTK takes a tick off its list before it calls it.
void tick_started(void* data) {
    if (count_pending(data) > 1) pending--;
}

// add_timeout reads the clock first, so the next tick comes 0.01 s after this one's repaint.
// FLTK 1.3's repeat_timeout counts from the clock's last reading, and a check that found no
// other timeout pending makes it skip the next one: every tick waited two periods.
void register_tick(void* data) {
    count_pending(data);
    Fl::add_timeout(TICK, animation_tick, data);
    pending++;
}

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

int animation_ticks_pending() { return count_pending(the_board); }

long animation_hand_overs() { return hand_overs; }

void start_animation() {
    rev_board& game = the_board->game;
    // Dark to move in a running game means Light has just moved; see stepped().
    game.anim_step = (game.running != 0 && game.side != LIGHT) ? -30 : 29;
    // Ticks left pending by an animation that Game/New cut short step this one as well.
    if (count_pending(the_board) < MOST_PENDING) register_tick(the_board);
}

void animation_tick(void* data) {
    Fl_RevBoard* view = static_cast<Fl_RevBoard*>(data);
    rev_board& game = view->game;
    tick_started(data);
    // The tick whose hand-over is running will hand the turn on; doing it here as well would
    // start the next move's animation just before that tick cancels its timeout.
    if (handing_over && game.anim_step == 0) return;
    long generation = hand_overs;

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
    // Another tick ended this animation in the check and handed the turn on; whatever that
    // started keeps its own ticks.
    if (hand_overs != generation) return;
    if (game.anim_step != 0) {
        if (count_pending(data) < MOST_PENDING) register_tick(data);
        return;
    }

    hand_overs++;
    bool outer = handing_over;
    handing_over = true;
    std::copy(game.cells, game.cells + 64, view->shown);
    game.anim_step = 0;
    view->redraw();
    Fl::check();
    Fl::remove_timeout(animation_tick);
    pending = 0;
    handing_over = outer;
    // Whatever started an animation during the check above now owns the hand-over; it must
    // keep one tick, or the board would refuse presses until Game/New.
    if (game.anim_step != 0) {
        register_tick(data);
        return;
    }
    the_board->game.next_turn();
    computer_turn_in_window();
}
