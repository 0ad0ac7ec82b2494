// Eight of Level one's choices, each kind of search the bench runs: their node count and
// choices are committed, a check of the search's tree quick enough for every build and the
// sanitizers. The bench's own node count, bench/signature, is the search's signature.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"
#include "choice.h"
#include "position.h"
#include "search.h"
#include "search_root.h"
#include "state.h"

// A build by its name in the test's messages, for the parameter of each case.
static void PrintTo(const search_build& b, std::ostream* out) { *out << b.name; }

namespace {

struct tree_walk {
    uint64_t nodes = 0;
    std::string moves;  // each choice's move and value
};

// Level one's choices in random positions from the bench's own generator: the endgame
// searches of both kinds and the heuristic search.
tree_walk run(search_root_fn root) {
    rev_board g;
    uint32_t state = 12345;
    tree_walk walk;
    for (int empties : {18, 17, 16, 15, 14, 40, 30, 24}) {
        std::string error;
        std::string position = random_position(g, empties, state);
        set_position(g, position, error);
        search_plan plan = plan_for(1, empties);
        uint64_t before = search_nodes;
        int32_t value = search_from_root(g, plan.mode, plan.depth, plan.alpha, plan.beta, root);
        walk.nodes += search_nodes - before;
        walk.moves += square_name(move_stack[0].square) + ":" + std::to_string(value) + " ";
    }
    return walk;
}

// Every case starts from the engine as the program starts, whatever ran before it; one case
// for each build compiled in, skipped, and saying why, where this processor cannot run it.
class SearchTree : public ::testing::TestWithParam<search_build> {
protected:
    void SetUp() override {
        reset_engine_state();
        if (!GetParam().runs) GTEST_SKIP() << "this processor lacks " << GetParam().needs;
    }
};

// Measured once and committed: a faster search must walk exactly this tree.
constexpr uint64_t EIGHT_CHOICES_NODES = 7423814;
const char* const EIGHT_CHOICES_MOVES = "c8:1 b5:1 g1:46 b3:38 d2:24 c8:-6 f3:1 h8:-116 ";

TEST_P(SearchTree, EightChoicesWalkTheCommittedTree) {
    tree_walk walk = run(GetParam().root);
    EXPECT_EQ(walk.nodes, EIGHT_CHOICES_NODES);
    EXPECT_EQ(walk.moves, EIGHT_CHOICES_MOVES);
}

// The fallback search after a finished game meets a full board at depth > 0: one node, the
// finished game's score (40 against 24 discs: 16 + 100), nothing listed or reordered.
TEST_P(SearchTree, ScoresAFullBoardWithoutTouchingTheOrder) {
    const std::string full = std::string(40, 'X') + std::string(24, 'O') + " X";
    rev_board g;
    std::string error;
    ASSERT_TRUE(set_position(g, full, error)) << error;
    std::vector<int32_t> order(square_order, square_order + 64);
    uint64_t before = search_nodes;
    EXPECT_EQ(search_from_root(g, MODE_MIDGAME, 3, -32767, 32767, GetParam().root), 116);
    EXPECT_EQ(search_nodes - before, 1u);
    EXPECT_EQ(move_stack[0].square, -1);
    EXPECT_EQ(std::vector<int32_t>(square_order, square_order + 64), order);
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, SearchTree, ::testing::ValuesIn(compiled_search_builds()),
                         [](const ::testing::TestParamInfo<search_build>& build) {
                             return std::string(build.param.name);
                         });

}  // namespace
