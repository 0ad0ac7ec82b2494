// The play command: the computer against itself, game after game, as the window plays it,
// with --stats and --check.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "board.h"
#include "choice.h"
#include "notation.h"
#include "position.h"
#include "search.h"
#include "session_game.h"
#include "state.h"
#include "strong_options.h"
#include "time_histogram.h"
#include "tool_commands.h"

namespace {

std::string transcript;
bool print_stats = false;
bool checking = false;
time_histogram move_times;  // every computer move's time, for the summary of --stats
// The options that replay the run's games up to the one being played, with --games.
std::string replay_options;

struct check_totals {
    long games = 0, moves = 0, searches = 0;
    int32_t flip_high = 0;
} totals;

// totals.games counts finished games, so the current one is that plus one. The replay runs all
// games from the first, which keeps the seeds and the --mixed levels in step: a fault in game 7
// gives `--games 7`.
void check_now(const char* when, int checks) {
    std::string fault = engine_check(tool_game(), checks);
    if (fault.empty()) return;
    std::fprintf(stderr,
                 "kaltora-engine: check failed %s in game %ld after %s: %s; replay: "
                 "kaltora-engine play --check %s --games %ld\n",
                 when, totals.games + 1, transcript.c_str(), fault.c_str(), replay_options.c_str(),
                 totals.games + 1);
    std::exit(1);
}

void record_move() {
    // The newest disc is the last entry of square_order in use, at discs - 1: index 4 after the
    // first move, when 5 discs are down. A name takes two characters, hence the move number as
    // size / 2.
    transcript += square_name(square_order[tool_game().discs - 1]);
    if (!checking) return;
    if (checked_move_hook)
        checked_move_hook(tool_game(), totals.games + 1, static_cast<long>(transcript.size() / 2));
    totals.moves++;
    totals.flip_high = std::max(totals.flip_high, flip_top);
    check_now("after a move", CHECK_CELLS | CHECK_HISTORY);
}

void stats_line(const move_choice& c) {
    const rev_board& g = tool_game();
    // This comes before the print_stats test because --check can be given without --stats.
    if (checking) {
        totals.searches++;
        check_now("after a search", CHECK_HISTORY);
    }
    if (!print_stats) return;
    move_times.add(c.ms);
    // The move is not yet on the board: with the 4 starting discs this prints move 1 and 60
    // empties.
    std::fprintf(stderr,
                 "move %d side %c empties %d mode %s depth %d value %d nodes %llu ms %.3f\n",
                 g.discs - 3, g.side == DARK ? 'X' : 'O', 64 - g.discs, mode_name(c.mode), c.depth,
                 c.value, static_cast<unsigned long long>(c.nodes), c.ms);
}

// The strong player of each side that it plays (Dark, Light), or none.
strong::player* strong_side[2] = {nullptr, nullptr};
strong::limits strong_limits;

void strong_move(rev_board& g) {
    solver::position pos = strong_position(g);
    if (solver::legal_moves(pos) == 0) return;
    strong::choice c = strong_side[g.side == LIGHT]->choose(pos, strong_limits);
    move_choice m = as_move_choice(c);
    stats_line(m);
    g.play(column_of(m.square), row_of(m.square));
}

// computer_turn with a strong player on a side: Dark, then Light, as computer_turn tests them.
void turn_with_strong(rev_board& g) {
    for (int32_t side : {DARK, LIGHT}) {
        if (g.side != side) continue;
        if (strong_side[side == LIGHT])
            strong_move(g);
        else if (int32_t level = side == DARK ? g.dark_level : g.light_level)
            g.computer_move(level);
    }
}

// Plays one game the way the window does: new_game, then hand-overs until it has ended.
void play_game(rev_board& g) {
    transcript.clear();
    g.new_game();
    while (g.running) {
        g.next_turn();
        if (strong_side[0] || strong_side[1])
            turn_with_strong(g);
        else
            g.computer_turn();
    }
}

// --dark strong and --light strong: the side's word taken out, so that the level option
// reads as given; which sides the strong player plays into `strong`.
int take_strong_sides(std::vector<std::string>& args, bool strong[2]) {
    for (size_t k = 0; k + 1 < args.size() && args[k] != "--"; k++)
        if ((args[k] == "--dark" || args[k] == "--light") && args[k + 1] == "strong") {
            strong[args[k] == "--light"] = true;
            args[k + 1] = "1";
        }
    return 0;
}

}  // namespace

// Optional: record_move calls it under --check with the game and move numbers, both counted from
// 1, and skips it while it is null.
void (*checked_move_hook)(rev_board&, long, long) = nullptr;

int cmd_play(std::vector<std::string> args) {
    bool strong_sides[2] = {false, false};
    take_strong_sides(args, strong_sides);
    std::string weights;
    if (int status = take_weights_option(args, weights)) return status;
    tool_options options;
    options.number("--dark", 1, 3).number("--light", 1, 3).number("--games", 1, 100000000);
    options.number("--move-time", 1, 86400000).number("--threads", 1, 1024);
    options.number("--hash", 1, 1L << 20);
    options.number("--seed", 1, MOST_SEED).number("--seeds", 1, MOST_SEED);
    options.flag("--stats").flag("--check").flag("--mixed");
    if (int status = options.take(args)) return status;
    if (int status = options.exclusive("--seed", "--seeds")) return status;
    if (int status = options.exclusive("--mixed", "--dark")) return status;
    if (int status = options.exclusive("--mixed", "--light")) return status;
    long games = options.value("--games", 1);
    bool fixed = options.given("--seed"), mixed = options.given("--mixed");
    long seed = options.value(fixed ? "--seed" : "--seeds", 0);
    if (options.given("--seeds") && seed > MOST_SEED - (games - 1))
        return refuse("--seeds " + std::to_string(seed) + " --games " + std::to_string(games) +
                      ": the last game's seed, " + std::to_string(seed + games - 1) + ", passes " +
                      std::to_string(MOST_SEED));
    const bool any_strong = strong_sides[0] || strong_sides[1];
    if (!any_strong) {
        for (const char* o : {"--move-time", "--threads", "--hash"})
            if (options.given(o)) return refuse(std::string(o) + " is an option of a strong side");
        if (!weights.empty()) return refuse("--weights is an option of a strong side");
    }
    strong_setup setup;
    setup.on = any_strong;
    unsigned cores = std::thread::hardware_concurrency();
    setup.threads = static_cast<int>(options.value("--threads", cores ? cores : 1));
    setup.hash_mb = static_cast<uint64_t>(options.value("--hash", 64));
    setup.move_ms = static_cast<double>(options.value("--move-time", 1000));
    setup.weights = weights.empty() ? pattern::installed_weights_path() : weights;
    strong_limits.move_ms = setup.move_ms;
    // Both strong sides share one player; its table is as good for one side as the other.
    static strong::player player;
    if (any_strong) {
        if (int status = start_strong(setup, player)) return status;
        for (int k = 0; k < 2; k++) strong_side[k] = strong_sides[k] ? &player : nullptr;
    }
    print_stats = options.given("--stats");
    checking = options.given("--check");
    rev_board& g = tool_game();
    g.dark_level = static_cast<int32_t>(options.value("--dark", 1));
    g.light_level = static_cast<int32_t>(options.value("--light", 1));
    g.on_status = record_move;
    if (print_stats || checking) on_choice = stats_line;
    if (int status = unwritable_output()) return status;
    // Games started within one tick of the clock would repeat each other, so without a seed
    // the clock is read once and game k gets that reading plus k, which --seeds replays.
    if (!fixed && !options.given("--seeds")) {
        auto now = std::chrono::system_clock::now().time_since_epoch();
        seed = 1 + static_cast<long>(
                       std::chrono::duration_cast<std::chrono::microseconds>(now).count() %
                       (MOST_SEED + 1 - games));
        if (print_stats) std::fprintf(stderr, "seeds %ld\n", seed);
    }
    auto side_word = [&](int k, int32_t level) {
        return strong_sides[k] ? std::string("strong") : std::to_string(level);
    };
    replay_options = (mixed ? "--mixed"
                            : "--dark " + side_word(0, g.dark_level) + " --light " +
                                  side_word(1, g.light_level)) +
                     (fixed ? " --seed " : " --seeds ") + std::to_string(seed);
    seed_fixed = true;
    for (long n = 0; n < games; n++) {
        fixed_seed = static_cast<unsigned>(fixed ? seed : seed + n);
        if (mixed) {  // every pair of levels in turn
            g.dark_level = 1 + n % 3;
            g.light_level = 1 + n / 3 % 3;
        }
        play_game(g);
        if (checking) {
            check_now("at the end", CHECK_HISTORY);
            totals.games++;
        }
        std::printf("%s %d-%d\n", transcript.c_str(), g.dark_count, g.light_count);
        if (int status = lost_output()) return status;
    }
    if (print_stats && move_times.count() > 0) {
        // The waits a person feels: the longest, and the time 99.9 % of the moves stay within.
        uint64_t moves = move_times.count();
        uint64_t rank = (moves * 999 + 999) / 1000;  // nearest rank, rounded up
        std::fprintf(stderr, "moves %llu, slowest %.1f ms, 99.9th percentile %.1f ms\n",
                     static_cast<unsigned long long>(moves), move_times.slowest(),
                     move_times.at_rank(rank));
    }
    if (checking)
        std::printf(
            "checked: %ld games, %ld moves, %ld searches; flip stack high %d of %d, "
            "move stack high %d of %d\n",
            totals.games, totals.moves, totals.searches, totals.flip_high, FLIP_STACK_SIZE,
            move_stack_high, MOVE_STACK_SIZE);
    return 0;
}
