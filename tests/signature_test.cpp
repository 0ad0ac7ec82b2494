// The bench's signature: a small fixed workload whose node count changes only when the
// search's tree does, so a change to the tree fails a test and not only a benchmark.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"
#include "choice.h"
#include "position.h"
#include "search.h"
#include "search_root.h"
#include "state.h"

namespace {

struct signature {
    uint64_t nodes = 0;
    std::string moves;  // each choice's move and value
};

// Level one's choices in random positions from the bench's own generator: the endgame
// searches of both kinds and the heuristic search.
signature run(search_root_fn root) {
    rev_board g;
    uint32_t state = 12345;
    signature sig;
    for (int empties : {18, 17, 16, 15, 14, 40, 30, 24}) {
        std::string error;
        std::string position = random_position(g, empties, state);
        set_position(g, position, error);
        search_plan plan = plan_for(1, empties);
        search_mode = plan.mode;
        move_stack[0].square = -1;
        uint64_t before = search_nodes;
        int32_t value = root(g, plan.depth, plan.alpha, plan.beta);
        sig.nodes += search_nodes - before;
        sig.moves += square_name(move_stack[0].square) + ":" + std::to_string(value) + " ";
    }
    return sig;
}

// Every case starts from the engine as the program starts, whatever ran before it.
class BenchSignature : public ::testing::Test {
protected:
    void SetUp() override { reset_engine_state(); }
};

// Measured once and committed: a faster search must walk exactly this tree.
constexpr uint64_t SIGNATURE_NODES = 7423814;
const char* const SIGNATURE_MOVES = "c8:1 b5:1 g1:46 b3:38 d2:24 c8:-6 f3:1 h8:-116 ";

TEST_F(BenchSignature, EveryBuildOfTheSearchWalksTheCommittedTree) {
    auto roots = runnable_search_builds();
    for (auto& [name, root] : roots) {
        signature sig = run(root);
        EXPECT_EQ(sig.nodes, SIGNATURE_NODES) << name;
        EXPECT_EQ(sig.moves, SIGNATURE_MOVES) << name;
    }
}

// The fallback search after a finished game meets a full board at depth > 0: one node, the
// finished game's score (40 against 24 discs: 16 + 100), nothing listed or reordered.
TEST_F(BenchSignature, EveryBuildScoresAFullBoardWithoutTouchingTheOrder) {
    const std::string full = std::string(40, 'X') + std::string(24, 'O') + " X";
    for (auto& [name, root] : runnable_search_builds()) {
        rev_board g;
        std::string error;
        ASSERT_TRUE(set_position(g, full, error)) << error;
        std::vector<int32_t> order(square_order, square_order + 64);
        search_mode = MODE_MIDGAME;
        move_stack[0].square = -1;
        uint64_t before = search_nodes;
        EXPECT_EQ(root(g, 3, -32767, 32767), 116) << name;
        EXPECT_EQ(search_nodes - before, 1u) << name;
        EXPECT_EQ(move_stack[0].square, -1) << name;
        EXPECT_EQ(std::vector<int32_t>(square_order, square_order + 64), order) << name;
    }
}

}  // namespace
