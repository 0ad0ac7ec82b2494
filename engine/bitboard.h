// Bitboards kept beside the mailbox so the search's inner loop runs on shifts and popcounts.
// Bit y * 8 + x is square (x, y).
#pragma once
#include <cstdint>

namespace bb {

constexpr uint64_t NOT_A = 0xfefefefefefefefeULL;  // every column but x = 0
constexpr uint64_t NOT_H = 0x7f7f7f7f7f7f7f7fULL;  // every column but x = 7
constexpr uint64_t INNER = NOT_A & NOT_H;

inline int popcount(uint64_t b) { return __builtin_popcountll(b); }

inline int bit_of_index(int32_t index) { return (index / 10 - 1) * 8 + index % 10 - 1; }

// Shifts that move every disc one step in a direction, dropping what leaves the board.
inline uint64_t east(uint64_t b) { return (b << 1) & NOT_A; }
inline uint64_t west(uint64_t b) { return (b >> 1) & NOT_H; }
inline uint64_t south(uint64_t b) { return b << 8; }
inline uint64_t north(uint64_t b) { return b >> 8; }
inline uint64_t south_east(uint64_t b) { return (b << 9) & NOT_A; }
inline uint64_t south_west(uint64_t b) { return (b << 7) & NOT_H; }
inline uint64_t north_east(uint64_t b) { return (b >> 7) & NOT_A; }
inline uint64_t north_west(uint64_t b) { return (b >> 9) & NOT_H; }

// Squares where the player p captures something of o.
inline uint64_t mobility(uint64_t p, uint64_t o) {
    uint64_t empty = ~(p | o);
    uint64_t h = o & INNER, moves = 0;
    auto fill = [&](uint64_t mask, int s) {
        uint64_t l = mask & (p << s), r = mask & (p >> s);
        l |= mask & (l << s), r |= mask & (r >> s);
        uint64_t ml = mask & (mask << s), mr = mask & (mask >> s);
        l |= ml & (l << 2 * s), r |= mr & (r >> 2 * s);
        l |= ml & (l << 2 * s), r |= mr & (r >> 2 * s);
        moves |= (l << s) | (r >> s);
    };
    fill(h, 1);
    fill(o, 8);
    fill(h, 7);
    fill(h, 9);
    return moves & empty;
}

// Discs of o that p flips by playing on the square with the bit `m`.
inline uint64_t flips(uint64_t p, uint64_t o, uint64_t m) {
    uint64_t f = 0;
    auto ray = [&](uint64_t (*step)(uint64_t)) {
        uint64_t run = 0, x = step(m);
        while (x & o) run |= x, x = step(x);
        if (x & p) f |= run;
    };
    ray(north_west);
    ray(north);
    ray(north_east);
    ray(west);
    ray(east);
    ray(south_west);
    ray(south);
    ray(south_east);
    return f;
}

}  // namespace bb
