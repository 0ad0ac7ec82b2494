// A fixed workload whose node count changes only when the search's tree does.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board.h"
#include "boards.h"
#include "choice.h"
#include "position.h"
#include "search.h"
#include "search_root.h"
#include "state.h"
#include "tool_commands.h"

namespace {

struct tally {
    uint64_t nodes = 0;
    double ms = 0;
    int moves = 0;
};

struct slowest_move {
    // Below any real duration, so the first choice counted replaces it even if it took 0 ms.
    double ms = -1;
    int empties = 0;
    int32_t mode = 0;
    uint64_t nodes = 0;
    std::string where;
};

const char* const HARD_POSITIONS[] = {
    HARDEST_ENDGAME,
    "---X--X--XXXXXXXXXXXXXXXXXOXOOX-XXXOXOXX-XOXXOXXX-X-OO-X-X--OO-- O",
    "-OOOO-XXX-OXOOXXXXXOXXOXXXXOXOO-XXOXOOOX-OOOXOO---O--XO--O------ X",
    "--O--OO---OOOOOOXOOOOOO-OOOXXO-O-O-XXXXX-OOXXOOOOOOX-OO-XXXXO-O- X",
};

// Each phase of cmd_bench points this at its own tally before its first choice, because
// count_choice dereferences it without a test.
tally* current = nullptr;
uint32_t lcg_state = 12345;
slowest_move slowest, slowest_in_games;
std::string current_where;

// Installed as on_choice, so the engine's choices are counted without their results passing
// through cmd_bench. A tie in time keeps the earlier choice, since only a strictly longer one
// replaces slowest.
void count_choice(const move_choice& c) {
    current->nodes += c.nodes;
    current->ms += c.ms;
    current->moves++;
    if (c.ms > slowest.ms)
        slowest = {c.ms, 64 - tool_game().discs, c.mode, c.nodes,
                   position_text(tool_game()) + " (" + current_where + ")"};
}

// Nodes per millisecond divided by 1000 is millions per second: 5,000,000 nodes in 2000 ms give
// 2500, printed as 2.50. A tally with no time prints 0 instead of dividing by zero.
void print_tally(const char* name, const tally& t) {
    std::printf("%-9s %6d moves %12llu nodes %8.3f s %7.2f M nodes/s\n", name, t.moves,
                static_cast<unsigned long long>(t.nodes), t.ms / 1000,
                t.ms > 0 ? t.nodes / t.ms / 1000 : 0.0);
}

}  // namespace

int cmd_bench(std::vector<std::string> args) {
    const search_build* build;
    if (int status = take_build_option(args, build)) return status;
    if (int status = tool_options().take(args)) return status;
    if (int status = unwritable_output()) return status;
    // Must come before the build and the hook are set, since the reset puts both
    // chosen_search_build and on_choice back to nullptr.
    reset_engine_state();
    chosen_search_build = build;
    std::printf("build %s\n", current_search_build().name);
    rev_board& g = tool_game();
    on_choice = count_choice;

    // Whole games, Level one against Level one, as the window plays them.
    tally games;
    current = &games;
    g.dark_level = g.light_level = 1;
    seed_fixed = true;
    for (unsigned seed = 1; seed <= 20; seed++) {
        fixed_seed = seed;
        current_where = "game " + std::to_string(seed);
        g.new_game();
        while (g.running) {
            // Goes before computer_turn because it may hand the turn over after a pass or end the
            // game. When it clears running, computer_turn is still called once before the loop
            // tests it.
            g.next_turn();
            g.computer_turn();
        }
    }

    // Copied now because slowest keeps running through the later phases; at the end it covers the
    // games, the random positions and the hard ones together.
    slowest_in_games = slowest;

    // Level one's endgame choices in random positions: the 18 and 17 empties win/loss/draw
    // searches and the 16 empties exact search a person can lead the computer into.
    tally endgames;
    current = &endgames;
    g.dark_level = g.light_level = 0;
    for (int k = 0; k < 12; k++) {
        // k % 3 cycles through 0, 1, 2, so the twelve positions have 18, 17 and 16 empties in
        // turn, four of each.
        int empties = 18 - k % 3;
        std::string position = random_position(g, empties, lcg_state);
        std::string error;
        set_position(g, position, error);
        current_where = "random position";
        g.computer_move(1);
    }

    // The hardest of 240 such positions: the longest waits a person can meet at Level one.
    tally hard;
    current = &hard;
    for (const char* position : HARD_POSITIONS) {
        std::string error;
        set_position(g, position, error);
        current_where = "hard position";
        g.computer_move(1);
    }

    tally total{games.nodes + endgames.nodes + hard.nodes, games.ms + endgames.ms + hard.ms,
                games.moves + endgames.moves + hard.moves};
    print_tally("games", games);
    print_tally("endgames", endgames);
    print_tally("hard", hard);
    print_tally("total", total);
    // Both records have the same type, so the address tells which label to print; the self-play
    // one comes first.
    for (const slowest_move* s : {&slowest_in_games, &slowest})
        std::printf("slowest %s: %.1f ms, %llu nodes, %d empties, mode %s, in %s\n",
                    s == &slowest ? "move" : "self-play move", s->ms,
                    static_cast<unsigned long long>(s->nodes), s->empties, mode_name(s->mode),
                    s->where.c_str());
    std::printf("bench nodes %llu\n", static_cast<unsigned long long>(total.nodes));
    return 0;
}
