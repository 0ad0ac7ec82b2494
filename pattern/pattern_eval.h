// A trained evaluation: pattern tables by game stage over a position given as two bitboards
// (bit y * 8 + x is square (x, y), a1 = bit 0). Headless, and independent of the rules
// engine's process-wide state, so any number of searches can evaluate at once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pattern {

// Evaluation units per disc: a value v means v / SCALE discs for the side to move.
constexpr int SCALE = 128;

// Stage of a position by its disc count: four plies a stage, the last five plies in the last.
constexpr int STAGES = 15;
constexpr int stage_of(int discs) {
    int s = (discs - 4) / 4;
    return s < 0 ? 0 : s >= STAGES ? STAGES - 1 : s;
}

// The pattern types; each is laid on the board under all 8 symmetries, one table per type
// shared by its images (a pattern that is its own mirror image shares that too).
constexpr int PATTERN_TYPES = 11;
constexpr int MAX_PATTERN_SQUARES = 10;
struct pattern_type {
    const char* name;
    int squares;
    uint8_t square[MAX_PATTERN_SQUARES];  // bit numbers; square k is digit k (weight 3^k)
};
extern const pattern_type PATTERNS[PATTERN_TYPES];

// Besides the patterns, the move counts of both sides, each a table indexed by the count.
constexpr int MOBILITY_SIZE = 36;  // counts of 35 and more share the last entry
constexpr int FEATURE_TYPES = PATTERN_TYPES + 2;
constexpr int OWN_MOBILITY = PATTERN_TYPES, OTHER_MOBILITY = PATTERN_TYPES + 1;

constexpr int power3(int n) { return n == 0 ? 1 : 3 * power3(n - 1); }
// Entries of each feature type's table, in file order.
extern const int FEATURE_SIZES[FEATURE_TYPES];
// Weights of one stage: a constant, then every feature type's table in order.
size_t stage_weights();
// Offset of feature type t's table within a stage's weights (the constant is at 0).
size_t feature_offset(int t);

// The 8 symmetries of the board, as maps of a bit number: 0 is the identity.
int transform_square(int symmetry, int bit);
uint64_t transform(int symmetry, uint64_t b);

// Squares of the side to move that are legal moves against `other`.
uint64_t legal_moves(uint64_t own, uint64_t other);

// A pattern's ternary index along an ordered list of squares: digit k is 0 for an empty
// square k, 1 for a disc of `own`, 2 for one of `other`.
int pattern_index(const uint8_t* squares, int n, uint64_t own, uint64_t other);

// The weights as the file stores them: STAGES times stage_weights() values.
struct weight_set {
    std::vector<int16_t> values;
    weight_set();  // all zero
    int16_t* stage(int s) { return values.data() + static_cast<size_t>(s) * stage_weights(); }
    const int16_t* stage(int s) const {
        return values.data() + static_cast<size_t>(s) * stage_weights();
    }
};

// Evaluates with a weight set folded into tables for speed: each pattern's images that cover
// the same squares are looked up once.
class evaluator {
public:
    evaluator();  // all weights zero
    explicit evaluator(const weight_set& w) { set_weights(w); }
    void set_weights(const weight_set& w);
    // The value for the side to move (`own`), in SCALE units a disc.
    int32_t evaluate(uint64_t own, uint64_t other) const;
    // The same through a plain function of the evaluator's address (the solver's ordering).
    static int32_t evaluate_at(const void* self, uint64_t own, uint64_t other) {
        return static_cast<const evaluator*>(self)->evaluate(own, other);
    }

    // Each set of squares that some image of a pattern covers: its discs are gathered into
    // a number of as many bits by a few shifts, masks and multiplications (pieces), and a
    // table turns that number into the ternary index of the group's digit order.
    struct piece {
        uint64_t mask, multiplier;
        uint8_t shift, down, at;
    };
    struct group {
        uint32_t table;   // where its type's folded table starts within a stage's tables
        uint32_t digits;  // where its table of gathered bits to index starts in digits_
        uint8_t pieces, first;
    };
    // The folded tables as plain data, for a search compiled for each instruction set that
    // evaluates with its own build of the loop (folded_eval.h).
    struct folded {
        const group* groups;
        const piece* pieces;
        const uint16_t* digits;
        const int16_t* tables;
        uint32_t group_count;
        uint32_t stage_size;
    };
    folded view() const {
        return {groups_.data(),
                pieces_.data(),
                digits_.data(),
                tables_.data(),
                static_cast<uint32_t>(groups_.size()),
                static_cast<uint32_t>(stage_size_)};
    }

private:
    std::vector<group> groups_;
    std::vector<piece> pieces_;
    std::vector<uint16_t> digits_;
    uint32_t gather(const group& g, uint64_t b) const;
    size_t stage_size_ = 0;  // folded entries a stage, the constant and mobility included
    // By stage: the constant, both mobility tables, the patterns'. Two bytes an entry keep a
    // stage's tables in a core's cache; an entry folded from several weights (up to four, on
    // the long diagonals) is held to int16's range, which trained weights (a few discs each)
    // never come near.
    std::vector<int16_t> tables_;
};

// The weights file, little-endian: the magic "KLTRPATW", then u32 fields: the version (1),
// STAGES, FEATURE_TYPES, SCALE and each feature type's table size; a u64 count of the bytes
// of weights that follow the header; a u64 checksum (64-bit FNV-1a over every byte of the file
// but its own eight); then the weights, stage by stage as weight_set holds them, as LEB128
// varints: 2(n - 1) + 1 for a run of n zeros, 2 zigzag(v) for another value v (zigzag(v) is
// 2v for v >= 0, -2v - 1 below). The 5 MB of int16 tables, two thirds of them zero, take
// under 2 MB, which Debian's checks ask of the data of a package built for one processor.
constexpr uint32_t WEIGHTS_VERSION = 1;
// Reads and checks the weights file. False with one line saying what is wrong (missing,
// unreadable, short, damaged, of another format or version) in `error`.
bool load_weights(const std::string& path, weight_set& w, std::string& error);
bool save_weights(const std::string& path, const weight_set& w, std::string& error);

// Where the installed weights lie, found from the running program as the launcher finds the
// pictures: the data folder relative to the folder of the program.
std::string installed_weights_path();
// The same from a given program path (for a program that is not this process).
std::string weights_path_beside(const std::string& program);

}  // namespace pattern
