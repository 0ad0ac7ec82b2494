// The computer's turns in helper processes, so that the window goes on answering while it
// thinks. A helper is a fork of the whole program: it plays its copy of the game as the
// computer's turn would (computer_turn: one move, or Dark's and Light's reply), writes to a
// pipe the position it started from and, for each choice, what the search chose and the whole
// engine state it left, and leaves. Its result is taken only for exactly the position and
// levels it was computed from, so every game stays the one the window would play by itself.
// This is the mechanism; when to use it is the window's business (view/computer.cpp).
#pragma once
#include <sys/types.h>

#include <vector>

class rev_board;

// The most helpers at once: a position has fewer legal moves than that.
constexpr int MOST_HELPERS = 64;

// How many helpers may run at once: from KALTORA_HELPERS when it is set, else the processors
// this process may run on less one for the window, at least one.
int helper_limit();
void set_helper_limit(int n);  // n < 0: back to the default above
// The rule for a value of KALTORA_HELPERS (nullptr: unset): blanks (spaces, tabs) around a
// plain decimal number, capped at MOST_HELPERS; anything else is 0, helpers off.
int helpers_from(const char* value, int processors);

// A helper that has written nothing for this long is joined by a fresh one doing the same
// turn, with twice the time; the first result to arrive counts.
void set_helper_patience(double ms);  // ms <= 0: back to the default, 4 s

// The person is to move: a helper for each legal move, each playing the move and then the
// computer's turn after it, queued beyond the limit. Nothing changes when the replies are
// already being prepared for exactly this position.
void prepare_replies(const rev_board& g);

// The computer's turn from the position as it stands: keeps a helper already at work on it
// (prepared, or started when the person's move was made) and ends every other helper, or
// starts one. False when no helper can run: none are allowed, or the fork failed.
bool start_turn(const rev_board& g);

// The turn's result, when its helper has written it: puts the engine state as each search
// left it, plays the moves through play() as computer_turn does, ends every helper and
// returns true. False while a helper is still at work. A helper that died, or that wrote
// another position's turn, is replaced; one that is silent too long is joined by another
// (set_helper_patience); after three deaths the turn is played here, by computer_turn.
bool take_turn(rev_board& g);

// Kills and reaps every helper at once and forgets the queued ones.
void cancel_helpers();
// cancel_helpers, and every setting and count back to its value at program start.
void reset_helpers();

// Set by the window: have the event loop report when a helper's pipe can be read (watch
// true), or stop (false). Without it the pipes are read when take_turn or pump_helpers asks.
void watch_helper_pipes(void (*watch)(int fd, bool watch));
// The event loop found this pipe readable: takes what its helper wrote, and starts the next
// queued helper when one has finished.
void helper_readable(int fd);
// The same for every helper, without an event loop: waits up to timeout_ms for one to write.
void pump_helpers(int timeout_ms);

struct helper_counts {
    long started = 0;    // helpers forked
    long served = 0;     // turns taken from a helper's result
    long died = 0;       // helpers that ended without their result
    long joined = 0;     // fresh helpers started beside a silent one
    long in_window = 0;  // turns played by computer_turn after helpers kept dying
};
const helper_counts& helper_stats();

// The helpers alive now (running, or finished and not yet reaped), oldest first.
std::vector<pid_t> helper_pids();
int helpers_running();
int helpers_queued();
// Helpers planned, running, or finished with their result held.
int helper_jobs();
