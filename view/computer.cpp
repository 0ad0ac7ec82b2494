// The computer's turns in the window. Every search runs in a helper process (helpers.h) and the
// event loop goes on meanwhile: the turn is played when the helper's pipe turns readable. Only
// the random opening moves are made here, since they cost one pass over the empty squares;
// without helpers every turn is made here, as it always was.
#include <FL/Fl.H>

#include "Fl_RevBoard.h"
#include "choice.h"
#include "helpers.h"
#include "search.h"

namespace {

// The turn has been handed to a helper and not played yet.
bool thinking = false;
// Besides the pipes, in case a helper stops answering without closing its pipe.
constexpr double CHECK_EVERY = 0.05;

bool computer_to_move(const rev_board& g) { return g.running != 0 && level_of(g, g.side) != 0; }

bool opening(int32_t level, int32_t empties) { return plan_for(level, empties).mode == 0; }

bool slow_search(int32_t level, int32_t empties) {
    int32_t mode = plan_for(level, empties).mode;
    return mode == MODE_WLD || mode == MODE_EXACT;
}

void finish_cb(void*);

void try_finish() {
    rev_board& g = the_board->game;
    if (!thinking || !take_turn(g)) return;
    thinking = false;
    Fl::remove_timeout(finish_cb);
    plan_helpers(g);
}

void finish_cb(void*) {
    try_finish();
    if (thinking) Fl::repeat_timeout(CHECK_EVERY, finish_cb);
}

void pipe_readable(int fd, void*) {
    helper_readable(fd);
    try_finish();
}

void watch_pipe(int fd, bool watch) {
    if (watch)
        Fl::add_fd(fd, FL_READ, pipe_readable);
    else
        Fl::remove_fd(fd);
}

}  // namespace

int32_t level_of(const rev_board& g, int32_t side) {
    return side == DARK ? g.dark_level : side == LIGHT ? g.light_level : 0;
}

void use_helpers_in_window() { watch_helper_pipes(watch_pipe); }

bool computer_thinking() { return thinking; }

void computer_turn_in_window(bool take_at_once) {
    rev_board& g = the_board->game;
    if (!computer_to_move(g)) return plan_helpers(g);
    if (opening(level_of(g, g.side), 64 - g.discs) || !start_turn(g)) {
        g.computer_turn();
        return plan_helpers(g);
    }
    thinking = true;
    Fl::add_timeout(CHECK_EVERY, finish_cb);
    if (take_at_once) try_finish();  // a prepared reply may be there already
}

void stop_thinking() {
    thinking = false;
    Fl::remove_timeout(finish_cb);
    cancel_helpers();
}

void levels_changed() {
    if (!thinking) return plan_helpers(the_board->game);
    // The turn has not been played: it is decided again, with the levels as they are now, and
    // played from the event loop like any other.
    stop_thinking();
    computer_turn_in_window(false);
}

void plan_helpers(const rev_board& g) {
    if (thinking) return;
    if (helper_limit() == 0 || g.running == 0) return cancel_helpers();
    int32_t to_move = level_of(g, g.side), other = level_of(g, opponent(g.side));
    int32_t empties = 64 - g.discs;
    // At rest on the person's turn, the computer's own animation over: its endgame reply to
    // each move the person can make.
    if (to_move == 0 && other != 0 && g.anim_step == 0 && slow_search(other, empties - 1))
        return prepare_replies(g);
    // The person's move is being shown: the computer's reply starts now.
    if (to_move != 0 && other == 0 && g.anim_step != 0 && !opening(to_move, empties) &&
        g.count_moves() > 0) {
        start_turn(g);
        return;
    }
    cancel_helpers();
}
