/*
 * Values a position, given as two bitboards with square x, y at bit y * 8 + x, by adding up table
 * entries for its patterns and mobility. set_weights folds a weight_set into the evaluator's own
 * tables, where one look-up stands for all the symmetric readings of the same squares. For that,
 * layout_of finds the distinct images of a pattern and pieces_of the shifts and multiplications
 * that gather their squares. evaluate then only reads what set_weights left, and the constructor
 * runs it once with zero weights so that the tables exist from the start.
 */
#include "pattern_eval.h"

#include <algorithm>
#include <array>

#include "folded_eval.h"

namespace pattern {

namespace {

constexpr uint8_t sq(int x, int y) { return static_cast<uint8_t>(y * 8 + x); }

}  // namespace

// One image of each pattern is listed; layout_of derives the others by symmetry. The order of the
// squares fixes the digits of a table index, and the order of the types must match FEATURE_SIZES,
// so changing either gives existing weights another meaning.
const pattern_type PATTERNS[PATTERN_TYPES] = {
    {"edge and X squares",
     10,
     {sq(0, 0), sq(1, 0), sq(2, 0), sq(3, 0), sq(4, 0), sq(5, 0), sq(6, 0), sq(7, 0), sq(1, 1),
      sq(6, 1)}},
    {"corner 3x3",
     9,
     {sq(0, 0), sq(1, 0), sq(2, 0), sq(0, 1), sq(1, 1), sq(2, 1), sq(0, 2), sq(1, 2), sq(2, 2)}},
    {"corner 2x5",
     10,
     {sq(0, 0), sq(1, 0), sq(2, 0), sq(3, 0), sq(4, 0), sq(0, 1), sq(1, 1), sq(2, 1), sq(3, 1),
      sq(4, 1)}},
    {"second row",
     8,
     {sq(0, 1), sq(1, 1), sq(2, 1), sq(3, 1), sq(4, 1), sq(5, 1), sq(6, 1), sq(7, 1)}},
    {"third row",
     8,
     {sq(0, 2), sq(1, 2), sq(2, 2), sq(3, 2), sq(4, 2), sq(5, 2), sq(6, 2), sq(7, 2)}},
    {"fourth row",
     8,
     {sq(0, 3), sq(1, 3), sq(2, 3), sq(3, 3), sq(4, 3), sq(5, 3), sq(6, 3), sq(7, 3)}},
    {"diagonal of 8",
     8,
     {sq(0, 0), sq(1, 1), sq(2, 2), sq(3, 3), sq(4, 4), sq(5, 5), sq(6, 6), sq(7, 7)}},
    {"diagonal of 7", 7, {sq(1, 0), sq(2, 1), sq(3, 2), sq(4, 3), sq(5, 4), sq(6, 5), sq(7, 6)}},
    {"diagonal of 6", 6, {sq(2, 0), sq(3, 1), sq(4, 2), sq(5, 3), sq(6, 4), sq(7, 5)}},
    {"diagonal of 5", 5, {sq(3, 0), sq(4, 1), sq(5, 2), sq(6, 3), sq(7, 4)}},
    {"diagonal of 4", 4, {sq(4, 0), sq(5, 1), sq(6, 2), sq(7, 3)}},
};

// A pattern of n squares has 3^n fillings, 59049 for ten squares. The two mobility tables come
// after the patterns.
const int FEATURE_SIZES[FEATURE_TYPES] = {
    power3(10), power3(9), power3(10), power3(8), power3(8),     power3(8),    power3(8),
    power3(7),  power3(6), power3(5),  power3(4), MOBILITY_SIZE, MOBILITY_SIZE};

// Slot 0 holds the constant, so type 0 starts at 1 and type 1 at 1 + 59049 = 59050. Passing
// FEATURE_TYPES gives the length of a whole stage.
size_t feature_offset(int t) {
    size_t at = 1;
    for (int k = 0; k < t; k++) at += static_cast<size_t>(FEATURE_SIZES[k]);
    return at;
}

size_t stage_weights() { return feature_offset(FEATURE_TYPES); }

// symmetry is 0 to 7, with 0 the identity. The mirrors come before the swap, and the order
// matters: symmetry 5 takes bit 1 (x 1, y 0) to x 6, then to x 0, y 6, which is bit 48.
int transform_square(int symmetry, int bit) {
    int x = bit & 7, y = bit >> 3;
    if (symmetry & 1) x = 7 - x;
    if (symmetry & 2) y = 7 - y;
    if (symmetry & 4) std::swap(x, y);
    return y * 8 + x;
}

uint64_t transform(int symmetry, uint64_t b) {
    uint64_t out = 0;
    for (; b != 0; b &= b - 1) out |= 1ULL << transform_square(symmetry, __builtin_ctzll(b));
    return out;
}

uint64_t legal_moves(uint64_t own, uint64_t other) {
    constexpr uint64_t NOT_A = 0xfefefefefefefefeULL, NOT_H = 0x7f7f7f7f7f7f7f7fULL;
    const uint64_t empty = ~(own | other);
    // A disc on the a or h column cannot be enclosed along a row or a diagonal; leaving those out
    // also keeps the shifts by 1, 7 and 9 from wrapping into the next row.
    const uint64_t inner = other & NOT_A & NOT_H;
    uint64_t moves = 0;
    // Each direction: a run of the other's discs from an own disc, then an empty square.
    const int shifts[4] = {1, 8, 7, 9};
    // Only the shift by 8 takes the other's discs unmasked, since it stays in its column and falls
    // off the end of the word.
    const uint64_t masks[4] = {inner, other, inner, inner};
    for (int d = 0; d < 4; d++) {
        const int s = shifts[d];
        const uint64_t m = masks[d];
        // This step and the five after it cover the longest run that can be enclosed, six discs.
        // With own on bit 0 and the other on bits 1 and 2, f becomes bits 1 and 2, f << 1 gives 2
        // and 3, and the mask of empty squares leaves 3.
        uint64_t f = m & (own << s);
        f |= m & (f << s);
        f |= m & (f << s);
        f |= m & (f << s);
        f |= m & (f << s);
        f |= m & (f << s);
        moves |= f << s;
        uint64_t b = m & (own >> s);
        b |= m & (b >> s);
        b |= m & (b >> s);
        b |= m & (b >> s);
        b |= m & (b >> s);
        b |= m & (b >> s);
        moves |= b >> s;
    }
    return moves & empty;
}

// Reads the squares as base-3 digits, 0 empty, 1 own and 2 other, going backwards so that square k
// counts 3^k. Own on the first of two squares and other on the second gives 2 * 3 + 1 = 7.
int pattern_index(const uint8_t* squares, int n, uint64_t own, uint64_t other) {
    int index = 0;
    for (int k = n - 1; k >= 0; k--) {
        int s = squares[k];
        index =
            index * 3 + static_cast<int>((own >> s) & 1) + 2 * static_cast<int>((other >> s) & 1);
    }
    return index;
}

weight_set::weight_set() : values(static_cast<size_t>(STAGES) * stage_weights(), 0) {}

namespace {

struct image_group {
    // Only the first `squares` entries of the type's layout are filled in; the rest hold no value.
    uint8_t square[MAX_PATTERN_SQUARES];
};

// A pattern type's images that cover distinct sets of squares, each listed in the order of
// the first image that covers it, and the orders of the type's own images on the base set as
// permutations of digit positions: image digit k is digit perm[k] of the first order.
struct type_layout {
    int squares = 0;
    std::vector<image_group> groups;
    std::vector<std::array<int, MAX_PATTERN_SQUARES>> perms;
};

// Symmetry 0 comes first, so sets[0] and groups[0] are the pattern as listed and perms starts with
// the identity. The permutations found on this base set hold for every other group too, because
// the images that share a set differ by the same symmetries of the pattern.
type_layout layout_of(const pattern_type& p) {
    type_layout l;
    l.squares = p.squares;
    std::vector<uint64_t> sets;
    for (int g = 0; g < 8; g++) {
        image_group img;
        uint64_t set = 0;
        for (int k = 0; k < p.squares; k++) {
            img.square[k] = static_cast<uint8_t>(transform_square(g, p.square[k]));
            set |= 1ULL << img.square[k];
        }
        if (std::find(sets.begin(), sets.end(), set) == sets.end()) {
            sets.push_back(set);
            l.groups.push_back(img);
        }
        if (set == sets[0]) {
            std::array<int, MAX_PATTERN_SQUARES> perm{};
            for (int k = 0; k < p.squares; k++)
                for (int j = 0; j < p.squares; j++)
                    if (l.groups[0].square[j] == img.square[k]) perm[k] = j;
            l.perms.push_back(perm);
        }
    }
    return l;
}

const std::vector<type_layout>& layouts() {
    static const std::vector<type_layout> all = [] {
        std::vector<type_layout> v;
        for (const pattern_type& p : PATTERNS) v.push_back(layout_of(p));
        return v;
    }();
    return all;
}

// A stage's folded tables: the constant, the two mobility tables, then each pattern type's.
constexpr size_t PATTERNS_AT = 1 + 2 * MOBILITY_SIZE;
// Unlike in a weight_set, mobility lies before the patterns here, at the places evaluate_folded
// reads. t goes up to PATTERN_TYPES, which gives the size of a stage.
size_t folded_offset(int t) {
    size_t at = PATTERNS_AT;
    for (int k = 0; k < t; k++) at += static_cast<size_t>(FEATURE_SIZES[k]);
    return at;
}

// The pieces that gather a set of squares: whole columns by a multiplication, a line with
// one square a row and a column (a diagonal) by another, and runs of neighbours in a row by a
// shift and a mask.
struct gather_piece {
    // A piece takes ((b >> shift) & mask) * multiplier >> down, which leaves its squares in the
    // lowest `bits` bits.
    uint64_t mask, multiplier;
    int shift, down, bits;
};

std::vector<gather_piece> pieces_of(uint64_t set) {
    std::vector<gather_piece> out;
    constexpr uint64_t COLUMN = 0x0101010101010101ULL;
    for (int c = 0; c < 8; c++)
        if ((set & (COLUMN << c)) == (COLUMN << c)) {
            // The multiplier brings the square of row r to bit 56 + r, and no two products meet on
            // one bit, so nothing carries into the result.
            out.push_back({COLUMN, 0x0102040810204080ULL, c, 56, 8});
            set &= ~(COLUMN << c);
        }
    uint64_t rows = 0, columns = 0;
    bool line = __builtin_popcountll(set) >= 3;
    for (uint64_t b = set; b != 0; b &= b - 1) {
        int sq = __builtin_ctzll(b);
        line = line && !(rows >> (sq >> 3) & 1) && !(columns >> (sq & 7) & 1);
        rows |= 1ULL << (sq >> 3);
        columns |= 1ULL << (sq & 7);
    }
    // Multiplying by COLUMN adds all rows into the top byte. With one square to a column no two
    // bits meet there, so each lands at its column number; a short diagonal still takes 8 bits,
    // some of them always 0.
    if (line) return out.push_back({set, COLUMN, 0, 56, 8}), out;
    for (int sq = 0; sq < 64; sq++) {
        // Starts a piece only at the left end of a run, so a 3x3 corner gives three pieces of 3
        // bits.
        if (!(set >> sq & 1) || (sq % 8 != 0 && (set >> (sq - 1) & 1))) continue;
        int n = 1;
        while (sq % 8 + n < 8 && (set >> (sq + n) & 1)) n++;
        out.push_back({(1ULL << n) - 1, 1, sq, 0, n});
    }
    return out;
}

}  // namespace

evaluator::evaluator() { set_weights(weight_set()); }

// Rebuilds everything from w. The vectors are refilled, so pointers taken from them earlier must
// not be used afterwards.
void evaluator::set_weights(const weight_set& w) {
    stage_size_ = folded_offset(PATTERN_TYPES);
    tables_.assign(static_cast<size_t>(STAGES) * stage_size_, 0);
    groups_.clear();
    pieces_.clear();
    digits_.clear();
    for (int t = 0; t < PATTERN_TYPES; t++)
        for (const image_group& img : layouts()[t].groups) {
            const int n = layouts()[t].squares;
            uint64_t set = 0;
            for (int k = 0; k < n; k++) set |= 1ULL << img.square[k];
            group g;
            g.table = static_cast<uint32_t>(folded_offset(t));
            g.digits = static_cast<uint32_t>(digits_.size());
            // evaluate_folded walks the pieces straight on from one group to the next, so they
            // must be stored in the order of the groups. The index is kept in one byte, which
            // limits how many pieces there can be.
            g.first = static_cast<uint8_t>(pieces_.size());
            int at = 0;
            for (const gather_piece& p : pieces_of(set)) {
                pieces_.push_back({p.mask, p.multiplier, static_cast<uint8_t>(p.shift),
                                   static_cast<uint8_t>(p.down), static_cast<uint8_t>(at)});
                at += p.bits;
            }
            g.pieces = static_cast<uint8_t>(pieces_.size() - g.first);
            groups_.push_back(g);
            // Which bit each square lands on, found by gathering it alone.
            int digit_of_bit[64] = {};
            // gather reads g.first, g.pieces and the stored pieces, so all of them must be set by
            // now.
            for (int k = 0; k < n; k++)
                digit_of_bit[__builtin_ctzll(gather(g, 1ULL << img.square[k]))] = k;
            // Tabulates the base-3 index of one colour's discs: bits standing for digits 0 and 2
            // give 1 + 9 = 10. The evaluation adds the own entry and twice the other's, which
            // makes the same index as pattern_index.
            for (uint32_t bits = 0; bits < (1u << at); bits++) {
                int index = 0;
                for (int j = 0; j < at; j++)
                    if (bits >> j & 1) index += power3(digit_of_bit[j]);
                digits_.push_back(static_cast<uint16_t>(index));
            }
        }
    for (int s = 0; s < STAGES; s++) {
        const int16_t* in = w.stage(s);
        int16_t* stage = tables_.data() + static_cast<size_t>(s) * stage_size_;
        stage[0] = in[0];
        // The own and the other's mobility tables are neighbours in both layouts, so one loop
        // copies the two.
        for (int k = 0; k < 2 * MOBILITY_SIZE; k++)
            stage[1 + k] = in[feature_offset(OWN_MOBILITY) + static_cast<size_t>(k)];
        for (int t = 0; t < PATTERN_TYPES; t++) {
            const type_layout& l = layouts()[t];
            const int16_t* table = in + feature_offset(t);
            int16_t* out = stage + folded_offset(t);
            int digits[MAX_PATTERN_SQUARES];
            for (int index = 0; index < FEATURE_SIZES[t]; index++) {
                for (int k = 0, v = index; k < l.squares; k++, v /= 3) digits[k] = v % 3;
                int32_t sum = 0;
                // Sums the weights of every reading of the same squares. In a row, index 1, a lone
                // own disc on the first square, gets table[1] + table[2187], as the mirror moves
                // that disc to digit 7.
                for (const auto& perm : l.perms) {
                    int image = 0;
                    for (int k = l.squares - 1; k >= 0; k--) image = image * 3 + digits[perm[k]];
                    sum += table[image];
                }
                // A sum can exceed 16 bits, and the cast alone would change its sign; clamped, it
                // stays at the nearest limit.
                out[index] = static_cast<int16_t>(std::clamp(sum, -32767, 32767));
            }
        }
    }
}

// Must compute the same bits as the loop in evaluate_folded, because the digit tables built with
// it are indexed there.
uint32_t evaluator::gather(const group& g, uint64_t b) const {
    uint64_t bits = 0;
    for (int k = g.first; k < g.first + g.pieces; k++) {
        const piece& p = pieces_[k];
        bits |= ((((b >> p.shift) & p.mask) * p.multiplier) >> p.down) << p.at;
    }
    return static_cast<uint32_t>(bits);
}

// own and other must not overlap: a square in both would count as digit 3 and could lead the index
// past its table.
int32_t evaluator::evaluate(uint64_t own, uint64_t other) const {
    return evaluate_folded(view(), own, other);
}

}  // namespace pattern
