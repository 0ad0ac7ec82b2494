
#include "test_support.h"

#include <algorithm>

#include "position.h"
#include "search.h"

hook_log* current_log = nullptr;

static void log_message(const char* text) {
    current_log->events.push_back(std::string("message:") + text);
}
static void log_status() { current_log->events.push_back("status"); }
static void log_animate() { current_log->events.push_back("animate"); }

void logged_game::SetUp() {
    current_log = &log;
    game.dark_level = game.light_level = 0;
    game.on_message = log_message;
    game.on_status = log_status;
    game.on_animate = log_animate;
    seed_fixed = true;
    fixed_seed = 1;
    game.new_game();
}

void logged_game::set(const std::string& position) {
    std::string error;
    ASSERT_TRUE(::set_position(game, position, error)) << error;
}

std::string logged_game::message_log() const {
    std::string all;
    for (auto& e : log.events) all += e + ";";
    return all;
}

::testing::AssertionResult engine_consistent(const rev_board& g) {
    int32_t sorted[64];
    std::copy(square_order, square_order + 64, sorted);
    std::sort(sorted, sorted + 64);
    for (int k = 0; k < 64; k++)
        if (sorted[k] != square_index(k % 8, k / 8))
            return ::testing::AssertionFailure() << "square_order is not a permutation";
    if (square_order[0] != 44 || square_order[1] != 45 || square_order[2] != 54 ||
        square_order[3] != 55)
        return ::testing::AssertionFailure() << "centre squares left positions 0-3";
    int dark = 0, light = 0;
    for (int p = 0; p < 64; p++) {
        int32_t v = board[square_order[p]];
        if ((p < g.discs) != (v != EMPTY))
            return ::testing::AssertionFailure()
                   << "position " << p << " breaks the occupied/empty split";
        dark += v == DARK;
        light += v == LIGHT;
    }
    if (dark != g.dark_count || light != g.light_count || dark + light != g.discs)
        return ::testing::AssertionFailure() << "counts " << g.dark_count << "/" << g.light_count
                                             << " but board has " << dark << "/" << light;
    for (int i = 0; i < 100; i++) {
        bool frame = i < 10 || i >= 90 || i % 10 == 0 || i % 10 == 9;
        if (frame != (board[i] == BORDER)) return ::testing::AssertionFailure() << "frame at " << i;
    }
    return ::testing::AssertionSuccess();
}
