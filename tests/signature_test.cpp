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

// A build by its name in the test's messages, for the parameter of each case.
void PrintTo(const search_build& b, std::ostream* out) { *out << b.name; }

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

// Every case starts from the engine as the program starts, whatever ran before it; one case
// for each build compiled in, skipped, and saying why, where this processor cannot run it.
class BenchSignature : public ::testing::TestWithParam<search_build> {
protected:
    void SetUp() override {
        reset_engine_state();
        if (!GetParam().runs) GTEST_SKIP() << "this processor lacks " << GetParam().needs;
    }
};

// Measured once and committed: a faster search must walk exactly this tree.
constexpr uint64_t SIGNATURE_NODES = 7423814;
const char* const SIGNATURE_MOVES = "c8:1 b5:1 g1:46 b3:38 d2:24 c8:-6 f3:1 h8:-116 ";

TEST_P(BenchSignature, WalksTheCommittedTree) {
    signature sig = run(GetParam().root);
    EXPECT_EQ(sig.nodes, SIGNATURE_NODES);
    EXPECT_EQ(sig.moves, SIGNATURE_MOVES);
}

// The fallback search after a finished game meets a full board at depth > 0: one node, the
// finished game's score (40 against 24 discs: 16 + 100), nothing listed or reordered.
TEST_P(BenchSignature, ScoresAFullBoardWithoutTouchingTheOrder) {
    const std::string full = std::string(40, 'X') + std::string(24, 'O') + " X";
    rev_board g;
    std::string error;
    ASSERT_TRUE(set_position(g, full, error)) << error;
    std::vector<int32_t> order(square_order, square_order + 64);
    search_mode = MODE_MIDGAME;
    move_stack[0].square = -1;
    uint64_t before = search_nodes;
    EXPECT_EQ(GetParam().root(g, 3, -32767, 32767), 116);
    EXPECT_EQ(search_nodes - before, 1u);
    EXPECT_EQ(move_stack[0].square, -1);
    EXPECT_EQ(std::vector<int32_t>(square_order, square_order + 64), order);
}

INSTANTIATE_TEST_SUITE_P(EveryBuild, BenchSignature, ::testing::ValuesIn(compiled_search_builds()),
                         [](const ::testing::TestParamInfo<search_build>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
