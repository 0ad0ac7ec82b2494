// The bitboard primitives' answers for one position, compiled once for every build
// (add_search_build): nothing here but the primitives, so the wide builds' objects hold no
// code a plain caller could share.
#include "bitboard_build.h"

#include "bitboard.h"

void SEARCH_BUILD_NAME(primitive_answers)(uint64_t p, uint64_t o, primitive_answers& a) {
    a = primitive_answers{};
    const uint64_t empty = ~(p | o);
    a.popcount = bb::popcount(p);
    a.mobility = bb::mobility(p, o);
    for (int b = 0; b < 64; b++) {
        a.last_flip_count[b] = bb::last_flip_count(p, b);
        if (!(empty >> b & 1)) continue;
        a.flips[b] = bb::flips(p, o, b);
        uint64_t* fr = a.flips_and_replies[b];
        fr[0] = bb::flips_and_replies(p, o, b, fr[1]);
        int u = next_empty(empty, b), w = u < 0 ? -1 : next_empty(empty, u);
        if (w < 0 || w == b) continue;
        bb::flips_pair(p, o, b, u, a.flips_pair[b][0], a.flips_pair[b][1]);
        uint64_t* pr = a.flips_and_replies_pair[b];
        bb::flips_and_replies_pair(p, o, b, u, pr[0], pr[1], pr[2], pr[3]);
        uint64_t* rf = a.flips_and_reply_flips[b];
        rf[0] = bb::flips_and_reply_flips(p, o, b, u, w, rf[1], rf[2]);
    }
}
