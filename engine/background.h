// The computer's slow endgame searches run ahead of the hand-over in helper processes, so the
// window keeps answering while they run. A helper is a fork of the whole program: it searches
// its own copy of the engine state, writes to a pipe what the search read and what it left
// behind, and leaves. The GUI thread applies a result only to exactly the position it was
// computed from; otherwise it searches itself as before, so every game stays the same.
#pragma once
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "choice.h"
#include "search.h"

class rev_board;

// Everything the computer's choice reads: the position, the order of the squares, the move
// stack (a search leaves in it whatever it does not overwrite), the level, and the node count
// with the limit that would stop the search.
struct search_key {
    int32_t board[100];
    int32_t square_order[64];
    move_entry move_stack[MOVE_STACK_SIZE];
    int32_t move_top, side, discs, dark_count, light_count, level;
    uint64_t search_nodes, search_node_limit;
};

// Everything the choice leaves behind that a later search or the game depends on.
struct search_outcome {
    move_choice choice;
    int32_t square_order[64];
    move_entry move_stack[MOVE_STACK_SIZE];
    int32_t move_top, search_mode, move_stack_high;
    int32_t searched;  // 0: the helper's move left the computer to pass, nothing was searched
};

// What a helper writes: the key as soon as its position is set up, then the outcome.
struct helper_message {
    search_key key;
    search_outcome outcome;
};

enum : int { HELPER_ORPHAN = 2, HELPER_UNHEARD = 3 };  // a helper's exit statuses

enum helper_state : int32_t { HELPER_FREE, HELPER_QUEUED, HELPER_RUNNING, HELPER_DONE };

struct helper_job {
    int32_t state = HELPER_FREE;
    int32_t move = 0;  // the person's move the helper plays before it searches, 0 for none
    int32_t level = 0;
    pid_t pid = 0;  // while running, and until reaped
    int fd = -1;    // the pipe's reading end while running
    size_t received = 0;
    helper_message message{};
};

// A position has fewer legal moves than empty squares.
constexpr int MAX_HELPER_JOBS = 64;

struct background_counts {
    long started = 0;    // helpers forked
    long served = 0;     // hand-overs that took a helper's result
    long fell_back = 0;  // hand-overs that found helpers but none for their position
};

// The process-wide state of the helpers, defined in state.cpp.
extern helper_job helper_jobs[MAX_HELPER_JOBS];
// The position and level the queued replies were planned from, and the record to fork from.
extern search_key helper_base;
extern const rev_board* helper_game;
extern bool replies_planned;
// Helpers at once: -1 until first asked (then from KALTORA_HELPERS or the cores), 0 for none.
extern int helper_limit;
extern background_counts background_stats;
// Set by the view: have the event loop report when the pipe fd can be read (watch true), or
// stop (false). Without it the helpers' results are read when they are needed.
extern void (*on_helper_fd)(int fd, bool watch);

// How many helpers may run at once: KALTORA_HELPERS if set (0 switches them off), else the
// processors this process may run on less one for the window, at least one.
int background_limit();
void set_background_limit(int n);  // n < 0: back to the default above

// The rule for when helpers run, from the game as it stands; the view calls it after a
// person's move, at the end of every hand-over and when a level changes:
// - a person has just moved and the computer's reply is a win/loss/draw or exact search: that
//   search, at once (a helper prepared for this move if one was);
// - a person is to move, no animation runs and the computer's next search will be one of
//   those: the computer's reply to each of the person's legal moves;
// - otherwise none (midgame, people on both sides, the computer on both, no game).
void plan_background(const rev_board& game);

// The two kinds of work plan_background asks for.
void prepare_replies(const rev_board& game, int32_t level);
void search_ahead(const rev_board& game, int32_t level);

// At the hand-over: a helper's result for exactly this position and level, waiting for it if
// it is still running, applied to the engine state as the search would have left it. False
// when there is none; the caller then searches. Every helper is gone afterwards.
bool take_background_choice(rev_board& game, int32_t level, move_choice& c);

// Kills and reaps every helper at once and forgets the queued ones.
void cancel_background();

// The event loop found this helper's pipe readable: takes what it wrote and starts the next
// queued helper when one has finished.
void background_ready(int fd);
// The same for every helper, without an event loop: waits up to timeout_ms for one to write.
void pump_background(int timeout_ms);

// The helpers alive now (running, or finished and not yet reaped).
std::vector<pid_t> background_pids();
int background_running();
int background_queued();
// Helpers planned, running, or finished with their result held.
int background_jobs();
