/*
 * Turns the engine's callbacks into strings that a test can compare. The hooks are plain functions
 * with no argument for the fixture, so they find the running test's log through current_log, which
 * SetUp sets before new_game can call one.
 */
#include "test_support.h"

#include "position.h"
#include "search.h"
#include "state.h"

hook_log* current_log = nullptr;

static void log_message(const char* text) {
    current_log->events.push_back(std::string("message:") + text);
}
static void log_status() { current_log->events.push_back("status"); }
static void log_animate() { current_log->events.push_back("animate"); }

void logged_game::SetUp() {
    fresh_engine::SetUp();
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

// Each event ends in a semicolon, so "status" then "animate" gives "status;animate;".
std::string logged_game::message_log() const {
    std::string all;
    for (auto& e : log.events) all += e + ";";
    return all;
}

::testing::AssertionResult engine_consistent(const rev_board& g) {
    std::string fault = engine_check(g, 0);
    if (fault.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << fault;
}
