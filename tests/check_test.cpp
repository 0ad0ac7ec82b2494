/*
 * Tests that engine_check finds damage in the engine's state. Each case sets up a new game, makes
 * the same four play calls, confirms that the state is sound, then applies one damage function to
 * the record or the global arrays and checks again. The first case does no damage, which shows
 * that the check stays quiet on a sound state.
 */
#include <gtest/gtest.h>

#include <functional>

#include "search.h"
#include "state.h"
#include "test_support.h"

namespace {

using Check = logged_game;

// Each fault the soak must catch, made by hand in a sound mid-game state.
TEST_F(Check, FindsEachKindOfDamage) {
    struct Case {
        const char* what;
        std::function<void(rev_board&)> damage;
    } cases[] = {
        {"nothing", [](rev_board&) {}},
        {"an order that repeats a square", [](rev_board&) { square_order[10] = square_order[11]; }},
        {"a centre square moved", [](rev_board&) { std::swap(square_order[2], square_order[5]); }},
        {"an empty square among the occupied",
         [](rev_board& g) { std::swap(square_order[g.discs - 1], square_order[g.discs + 2]); }},
        {"a count off by one", [](rev_board& g) { g.dark_count++; }},
        {"a flipped disc forgotten", [](rev_board&) { flip_stack[flip_top - 3] = 11; }},
        {"a disc changed behind the record's back",
         [](rev_board&) { board[44] = opponent(board[44]); }},
        {"a search left running", [](rev_board&) { move_top = 3; }},
        {"the frame broken", [](rev_board&) { board[9] = EMPTY; }},
        {"cells out of date", [](rev_board& g) { g.cells[0] = LIGHT; }},
    };
    for (const Case& c : cases) {
        set("start");
        game.play(3, 2);
        game.play(2, 2);
        game.play(3, 5);
        game.play(4, 5);
        // With the state found sound here, a fault reported below can only come from the damage.
        ASSERT_EQ(engine_check(game, CHECK_CELLS | CHECK_HISTORY), "");
        c.damage(game);
        std::string fault = engine_check(game, CHECK_CELLS | CHECK_HISTORY);
        EXPECT_EQ(fault.empty(), std::string(c.what) == "nothing") << c.what << ": " << fault;
        // Clears the 3 that one case leaves in this global, so that it does not reach the next
        // round.
        move_top = 0;
    }
}

}  // namespace
