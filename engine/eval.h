// Scores of a position from the side to move's view; the functions are rev_board members.
#pragma once
#include <cstdint>

// Indexed by board index; frame entries are 0. Absolute values add up to 560.
extern const int32_t square_weights[100];
