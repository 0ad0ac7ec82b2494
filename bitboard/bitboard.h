// Bitboards kept beside the mailbox so a search's inner loop runs on shifts and popcounts: bit
// y * 8 + x is square (x, y) (squares.h). Each build of the code (search_build.h) finds here
// the primitives for the instructions it is compiled for, each set in a header of its own:
//   popcount, mobility, flips, flips_and_replies, flips_pair, flips_and_reply_flips,
//   flips_and_replies_pair, PAIRS_COST_ONE and last_flip_count,
// beside the shifts and tables every build shares (tables.h).
#pragma once

#include "squares.h"
#include "tables.h"

// The one test of which build this is. Every feature its header uses is named: the AVX-512
// build's lzcnt lanes need F, VL and CD, its pext BMI2; the AVX2 build's popcount POPCNT.
#if defined(__AVX512F__) && defined(__AVX512VL__) && defined(__AVX512CD__) && defined(__BMI2__) && \
    defined(__POPCNT__)
#include "avx512.h"
#elif defined(__AVX2__) && defined(__POPCNT__)
#include "avx2.h"
#else
#include "generic.h"
#endif
