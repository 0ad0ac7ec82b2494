// The match's openings: every line of a few moves from the start, once for each position up
// to the symmetries of the start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Every line of `plies` moves from the start, one for each position they reach up to the
// symmetries that keep the start position: of each, the first in reading order of the lines
// that open f5. Sorted by their text.
std::vector<std::vector<int32_t>> distinct_openings(int plies);
std::string opening_text(const std::vector<int32_t>& line);  // "f5d6c3d3"
