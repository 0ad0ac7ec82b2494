// The whole engine state with the game record's fields, taken and put back, so that two ways
// of reaching a move can be compared array by array.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "board.h"
#include "search.h"

// Holds its own copies of the global arrays and counters and of the record's fields, so it stays
// valid while the engine plays on. Members bear the names of the globals they copy, so the methods
// need the :: prefix to reach the globals.
struct engine_snapshot {
    std::vector<int32_t> board, square_order, flip_stack, cells;
    std::vector<move_entry> move_stack;
    int32_t flip_top, move_top, search_mode, move_stack_high;
    uint64_t search_nodes;
    int32_t side, discs, dark_count, light_count, running;

    // Copies each array at its full size, including what lies above flip_top and move_top. Two
    // snapshots can therefore differ in leftover stack entries even when the live parts agree.
    static engine_snapshot take(const rev_board& g) {
        engine_snapshot s;
        s.board.assign(::board, ::board + 100);
        s.square_order.assign(::square_order, ::square_order + 64);
        s.flip_stack.assign(::flip_stack, ::flip_stack + FLIP_STACK_SIZE);
        s.cells.assign(g.cells, g.cells + 64);
        s.move_stack.assign(::move_stack, ::move_stack + MOVE_STACK_SIZE);
        s.flip_top = ::flip_top;
        s.move_top = ::move_top;
        s.search_mode = ::search_mode;
        s.move_stack_high = ::move_stack_high;
        s.search_nodes = ::search_nodes;
        s.side = g.side;
        s.discs = g.discs;
        s.dark_count = g.dark_count;
        s.light_count = g.light_count;
        s.running = g.running;
        return s;
    }

    // Writes back as many elements as the vectors hold, so the snapshot must come from take: one
    // made by default has empty vectors and unset integers. The levels, anim_step and callbacks in
    // g are left as they are.
    void restore(rev_board& g) const {
        std::copy(board.begin(), board.end(), ::board);
        std::copy(square_order.begin(), square_order.end(), ::square_order);
        std::copy(flip_stack.begin(), flip_stack.end(), ::flip_stack);
        std::copy(cells.begin(), cells.end(), g.cells);
        std::copy(move_stack.begin(), move_stack.end(), ::move_stack);
        ::flip_top = flip_top;
        ::move_top = move_top;
        ::search_mode = search_mode;
        ::move_stack_high = move_stack_high;
        ::search_nodes = search_nodes;
        g.side = side;
        g.discs = discs;
        g.dark_count = dark_count;
        g.light_count = light_count;
        g.running = running;
    }
};

// Comparing two vectors of move_entry needs this operator for the elements. It stands in the
// global namespace beside move_entry, where the library's vector comparison can find it by the
// argument type.
inline bool operator==(const move_entry& a, const move_entry& b) {
    return a.square == b.square && a.score == b.score;
}

// The first part in which two snapshots differ, or "" when they are the same.
inline std::string snapshot_difference(const engine_snapshot& a, const engine_snapshot& b) {
    // Every comparison is made while the array is filled, and the loop then reports the first that
    // failed. If both the board and the side differ, the answer is "board", so the order of the
    // rows decides which name a test prints.
    struct part {
        const char* name;
        bool same;
    } parts[] = {
        {"board", a.board == b.board},
        {"square_order", a.square_order == b.square_order},
        {"flip_stack", a.flip_stack == b.flip_stack},
        {"flip_top", a.flip_top == b.flip_top},
        {"cells", a.cells == b.cells},
        {"move_stack", a.move_stack == b.move_stack},
        {"move_top", a.move_top == b.move_top},
        {"search_mode", a.search_mode == b.search_mode},
        {"move_stack_high", a.move_stack_high == b.move_stack_high},
        {"search_nodes", a.search_nodes == b.search_nodes},
        {"side", a.side == b.side},
        {"discs", a.discs == b.discs},
        {"counts", a.dark_count == b.dark_count && a.light_count == b.light_count},
        {"running", a.running == b.running},
    };
    for (const part& p : parts)
        if (!p.same) return p.name;
    return "";
}
