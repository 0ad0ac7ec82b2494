/*
 * Plays the computer against itself and prints a line per game with the moves and the final disc
 * counts. cmd_play turns the options into settings on the record shared through tool_game, then
 * runs the games one after another. The engine reports back through two callbacks, record_move for
 * the transcript and stats_line for search results. Both read the flags below, so these must be
 * set before the first game.
 */
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board.h"
#include "choice.h"
#include "position.h"
#include "search.h"
#include "state.h"
#include "tool_commands.h"

namespace {

std::string transcript;
bool print_stats = false;
bool checking = false;
std::vector<double> move_ms;  // every computer move's time, for the summary of --stats

// flip_high is sampled after moves, so it does not see how deep the flip stack goes inside a
// search.
struct check_totals {
    long games = 0, moves = 0, searches = 0;
    int32_t flip_high = 0;
} totals;

// The first fault ends the program with status 1. The game is numbered games + 1 because a game is
// counted only after its last check.
void check_now(const char* when, int checks) {
    std::string fault = engine_check(tool_game(), checks);
    if (fault.empty()) return;
    std::fprintf(stderr, "kaltora-engine: check failed %s in game %ld after %s: %s\n", when,
                 totals.games + 1, transcript.c_str(), fault.c_str());
    std::exit(1);
}

void record_move() {
    // Occupied squares come before empty ones in square_order, so entry discs - 1 is the disc just
    // placed: with 5 discs, entry 4.
    transcript += square_name(square_order[tool_game().discs - 1]);
    if (!checking) return;
    totals.moves++;
    totals.flip_high = std::max(totals.flip_high, flip_top);
    check_now("after a move", CHECK_CELLS | CHECK_HISTORY);
}

void stats_line(const move_choice& c) {
    const rev_board& g = tool_game();
    if (checking) {
        totals.searches++;
        // No CHECK_CELLS here: during new_game a computer Dark searches before the display grid is
        // filled.
        check_now("after a search", CHECK_HISTORY);
    }
    if (!print_stats) return;
    move_ms.push_back(c.ms);
    // The chosen move is not yet on the board, so the first choice, at 4 discs, prints as move 1
    // with 60 empties.
    std::fprintf(stderr,
                 "move %d side %c empties %d mode %s depth %d value %d nodes %llu ms %.3f\n",
                 g.discs - 3, g.side == DARK ? 'X' : 'O', 64 - g.discs, mode_name(c.mode), c.depth,
                 c.value, static_cast<unsigned long long>(c.nodes), c.ms);
}

// Plays one game the way the window does: new_game, then hand-overs until it has ended.
void play_game(rev_board& g) {
    // Cleared before new_game, since a computer Dark already searches inside that call.
    transcript.clear();
    g.new_game();
    while (g.running) {
        g.next_turn();
        g.computer_turn();
    }
}

}  // namespace

int cmd_play(std::vector<std::string> args) {
    long dark = 1, light = 1, games = 1, seed = 0, seeds = -1;
    bool seeded = false, mixed = false;
    for (size_t k = 0; k < args.size(); k++) {
        const std::string& a = args[k];
        if (a == "--stats" || a == "--check" || a == "--mixed") {
            (a == "--stats" ? print_stats : a == "--check" ? checking : mixed) = true;
            continue;
        }
        // The remaining options take a value, so one at the end of the line is refused.
        if (k + 1 >= args.size()) return refuse("unknown or incomplete option " + quoted(a));
        const std::string& v = args[++k];
        bool ok = a == "--dark"    ? take_number(v, 1, 3, dark)
                  : a == "--light" ? take_number(v, 1, 3, light)
                  : a == "--games" ? take_number(v, 1, 100000000, games)
                  : a == "--seed"  ? (seeded = take_number(v, 0, 4294967295L, seed))
                  : a == "--seeds" ? take_number(v, 0, 4294967295L, seeds)
                                   : false;
        if (!ok) return refuse("bad option " + quoted(a + " " + v));
    }
    rev_board& g = tool_game();
    g.dark_level = static_cast<int32_t>(dark);
    g.light_level = static_cast<int32_t>(light);
    g.on_status = record_move;
    if (print_stats || checking) on_choice = stats_line;
    if (int status = closed_output()) return status;
    // Games started within one tick of the clock would repeat each other, so without a seed
    // the clock is read once and game k gets that reading plus k, which --seeds replays.
    if (!seeded && seeds < 0) {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        // Keeping the low 32 bits gives a number that --seeds accepts back.
        seeds = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::microseconds>(now).count());
        if (print_stats) std::fprintf(stderr, "seeds %ld\n", seeds);
    }
    seed_fixed = true;
    fixed_seed = static_cast<unsigned>(seed);
    for (long n = 0; n < games; n++) {
        // Without this step, as with --seed alone, each game gets the same seed. The sum wraps at
        // 32 bits: 4294967295 is followed by 0.
        if (seeds >= 0) fixed_seed = static_cast<unsigned>(seeds + n);
        if (mixed) {  // every pair of levels in turn
            // Dark's level changes fastest: game 0 is 1 against 1, game 5 is 3 against 2, and the
            // nine pairs then repeat.
            g.dark_level = 1 + n % 3;
            g.light_level = 1 + n / 3 % 3;
        }
        play_game(g);
        if (checking) {
            // The grid is left out because a finished game shows its discs packed by colour, not
            // the real position.
            check_now("at the end", CHECK_HISTORY);
            totals.games++;
        }
        std::printf("%s %d-%d\n", transcript.c_str(), g.dark_count, g.light_count);
        // Flushing after each game stops a long run soon after its output can no longer be
        // written.
        if (int status = lost_output()) return status;
    }
    if (print_stats && !move_ms.empty()) {
        // The waits a person feels: the longest, and the time 99.9 % of the moves stay within.
        std::sort(move_ms.begin(), move_ms.end());
        // For 2000 moves the rank is 1998, index 1997, which leaves two slower ones; a single move
        // gives rank 1.
        size_t rank = (move_ms.size() * 999 + 999) / 1000;  // nearest rank, rounded up
        std::fprintf(stderr, "moves %zu, slowest %.1f ms, 99.9th percentile %.1f ms\n",
                     move_ms.size(), move_ms.back(), move_ms[rank - 1]);
    }
    if (checking)
        std::printf(
            "checked: %ld games, %ld moves, %ld searches; flip stack high %d of %d, "
            "move stack high %d of %d\n",
            totals.games, totals.moves, totals.searches, totals.flip_high, FLIP_STACK_SIZE,
            move_stack_high, MOVE_STACK_SIZE);
    return 0;
}
