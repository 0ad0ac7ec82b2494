// What every build of the bitboard code shares: the edge masks, the one-step shifts and the
// tables of rays and last-move flips, all fixed at compile time.
#pragma once
#include <cstdint>

#include "search_build.h"

namespace bb {
inline namespace SEARCH_BUILD {

constexpr uint64_t NOT_A = 0xfefefefefefefefeULL;  // every column but x = 0
constexpr uint64_t NOT_H = 0x7f7f7f7f7f7f7f7fULL;  // every column but x = 7
constexpr uint64_t INNER = NOT_A & NOT_H;

// Shifts that move every disc one step in a direction, dropping what leaves the board.
inline uint64_t east(uint64_t b) { return (b << 1) & NOT_A; }
inline uint64_t west(uint64_t b) { return (b >> 1) & NOT_H; }
inline uint64_t south(uint64_t b) { return b << 8; }
inline uint64_t north(uint64_t b) { return b >> 8; }
inline uint64_t south_east(uint64_t b) { return (b << 9) & NOT_A; }
inline uint64_t south_west(uint64_t b) { return (b << 7) & NOT_H; }
inline uint64_t north_east(uint64_t b) { return (b >> 7) & NOT_A; }
inline uint64_t north_west(uint64_t b) { return (b >> 9) & NOT_H; }

// rays[b][d]: the squares from bit b outwards in direction d, the first four directions
// running to higher bits, the last four to lower ones.
struct ray_table {
    uint64_t rays[64][8] = {};
    constexpr ray_table() {
        const int dx[8] = {1, -1, 0, 1, -1, 1, 0, -1}, dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
        for (int b = 0; b < 64; b++)
            for (int d = 0; d < 8; d++)
                for (int x = b % 8 + dx[d], y = b / 8 + dy[d]; x >= 0 && x < 8 && y >= 0 && y < 8;
                     x += dx[d], y += dy[d])
                    rays[b][d] |= uint64_t(1) << (y * 8 + x);
    }
};
inline constexpr ray_table RAYS{};

// The discs the mover flips by playing on the last empty square, counted line by line:
// with every other square filled, the mover's discs alone decide each of the four lines.
// count[i][x]: discs flipped in a line of eight by playing square i, x the mover's discs on
// it and every other square the opponent's; squares off a short line read as opponent discs
// that no own disc follows, so they flip nothing.
struct last_flip_table {
    uint8_t count[8][256] = {};
    uint64_t diagonal[64] = {}, anti_diagonal[64] = {};  // the lines through each square
    constexpr last_flip_table() {
        for (int i = 0; i < 8; i++)
            for (int x = 0; x < 256; x++)
                for (int dir = -1; dir <= 1; dir += 2) {
                    int j = i + dir;
                    while (j >= 0 && j < 8 && !(x >> j & 1)) j += dir;
                    if (j >= 0 && j < 8) count[i][x] += static_cast<uint8_t>((j - i) * dir - 1);
                }
        for (int b = 0; b < 64; b++) {
            diagonal[b] = RAYS.rays[b][3] | RAYS.rays[b][7] | uint64_t(1) << b;
            anti_diagonal[b] = RAYS.rays[b][1] | RAYS.rays[b][5] | uint64_t(1) << b;
        }
    }
};
inline constexpr last_flip_table LAST_FLIPS{};

}  // namespace SEARCH_BUILD
}  // namespace bb
