/*
 * Pairs each compiled build of the search with its entry point and runs searches through one of
 * them. A root passed by the caller comes first, then chosen_search_build, then a default picked
 * once from the builds that run here.
 */
#include "search.h"

#include "board.h"
#include "builds.h"
#include "move_sort.h"
#include "search_root.h"

void sort_moves(int32_t lo, int32_t hi) { quicksort_by_score(move_stack, lo, hi); }

std::vector<search_build> compiled_search_builds() {
    const search_root_fn roots[] = {SEARCH_BUILD_ENTRIES(search_root)};
    std::vector<search_build> builds;
    // builds.size() is the index of the build being added, so roots and bb::compiled_builds() must
    // keep the same order.
    for (const bb::compiled_build& b : bb::compiled_builds())
        builds.push_back({b.name, roots[builds.size()], b.runs, b.needs});
    return builds;
}

std::vector<search_build> runnable_search_builds() {
    std::vector<search_build> builds;
    for (const search_build& b : compiled_search_builds())
        if (b.runs) builds.push_back(b);
    return builds;
}

namespace {

// Made on first use, so that no cpuid runs at start-up.
const std::vector<search_build>& compiled() {
    static const std::vector<search_build> builds = compiled_search_builds();
    return builds;
}

}  // namespace

const search_build* search_build_named(const std::string& name) {
    for (const search_build& b : compiled())
        if (name == b.name) return &b;
    return nullptr;
}

const search_build& current_search_build() {
    if (chosen_search_build) return *chosen_search_build;
    static const search_build* widest = [] {
        // The last build that runs wins, so the list must go from narrowest to widest; the first
        // is taken untested.
        const search_build* w = &compiled()[0];
        for (const search_build& b : compiled())
            if (b.runs) w = &b;
        return w;
    }();
    return *widest;
}

// The tree and every value are the same on every path; the wider builds only make each node
// cheaper.
int32_t search_from_root(const rev_board& g, int32_t mode, int32_t depth, int32_t alpha,
                         int32_t beta, search_root_fn root) {
    search_mode = mode;
    // With move_top at 0, the root writes this slot only for a pass or a move that beats alpha;
    // otherwise -1 remains, not an older search's move.
    move_stack[0].square = -1;
    return (root ? root : current_search_build().root)(g, depth, alpha, beta);
}

// Unlike search_from_root, sets neither search_mode nor the root's slot first.
int32_t rev_board::search(int32_t depth, int32_t alpha, int32_t beta) {
    return current_search_build().root(*this, depth, alpha, beta);
}
