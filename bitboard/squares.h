// The numberings of square (x, y), column x and row y from the top left, all 0-7:
// - board index x + 10 * y + 11 on the 10x10 mailbox, whose frame stops every ray without
//   range tests;
// - cell x * 8 + y of the display grids cells and shown (column-major);
// - reading position y * 8 + x, a1 b1 ... h8, of the final display and the tools' text;
// - bit y * 8 + x of the bitboards, the reading position's order.
// Each is derived here from the square's column and row, and nowhere else.
#pragma once
#include <cstdint>

#include "search_build.h"

// The wide builds inline these too (search_build.h).
inline namespace SEARCH_BUILD {
constexpr int32_t square_index(int32_t x, int32_t y) { return x + 10 * y + 11; }
constexpr int32_t column_of(int32_t index) { return index % 10 - 1; }
constexpr int32_t row_of(int32_t index) { return index / 10 - 1; }
constexpr bool on_frame(int32_t index) {
    return index < 10 || index >= 90 || index % 10 == 0 || index % 10 == 9;
}
constexpr int32_t cell_index(int32_t x, int32_t y) { return x * 8 + y; }
// Reading position k as a board index and as a cell.
constexpr int32_t reading_square(int32_t k) { return square_index(k % 8, k / 8); }
constexpr int32_t reading_cell(int32_t k) { return cell_index(k % 8, k / 8); }
}  // namespace SEARCH_BUILD

namespace bb {
inline namespace SEARCH_BUILD {

constexpr int bit_of_index(int32_t index) { return row_of(index) * 8 + column_of(index); }
constexpr int32_t index_of_bit(int b) { return square_index(b & 7, b >> 3); }

// bit_of_index as a table, for the search's inner loop; frame entries are unused.
struct index_bits {
    int8_t bit[100] = {};
    constexpr index_bits() {
        for (int b = 0; b < 64; b++) bit[index_of_bit(b)] = static_cast<int8_t>(b);
    }
};
inline constexpr index_bits BIT_OF_INDEX{};

}  // namespace SEARCH_BUILD
}  // namespace bb
