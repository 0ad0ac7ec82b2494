// The key of a position in a transposition table, for the solver's and the strong player's.
#pragma once
#include <cstdint>

#include "search_build.h"

namespace solver {
// In the build's namespace: the solver's search is compiled once for each build.
inline namespace SEARCH_BUILD {

// Both boards mixed so that the low bits, which pick the bucket, depend on every square.
inline uint64_t position_key(uint64_t p, uint64_t o) {
    uint64_t h = p * 0x9e3779b97f4a7c15ULL;
    h ^= (o ^ (o >> 29)) * 0xbf58476d1ce4e5b9ULL + 0x632be59bd9b4e019ULL;
    h ^= h >> 32;
    h *= 0xd6e8feb86659fd93ULL;
    h ^= h >> 32;
    return h;
}

}  // namespace SEARCH_BUILD
}  // namespace solver
