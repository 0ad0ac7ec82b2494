// The pattern evaluation: its weights file, its symmetry, its move counts, and its fit.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fit.h"
#include "generate.h"
#include "pattern_eval.h"
#include "player.h"
#include "samples.h"
#include "state.h"

namespace {

using pattern::evaluator;
using pattern::weight_set;

// Squares written as in the engine tool's positions: 64 of X (the side to move), O or -,
// a1 b1 ... h8, row by row from the top.
void parse(const std::string& text, uint64_t& own, uint64_t& other) {
    own = other = 0;
    for (int k = 0; k < 64; k++) {
        if (text[k] == 'X') own |= 1ULL << k;
        if (text[k] == 'O') other |= 1ULL << k;
    }
}

const std::string START =
    "--------"
    "--------"
    "--------"
    "---OX---"
    "---XO---"
    "--------"
    "--------"
    "--------";

// The board's eight symmetries written out one by one, square (x, y) to its image.
const std::vector<std::function<int(int, int)>> SYMMETRIES = {
    [](int x, int y) { return y * 8 + x; },
    [](int x, int y) { return y * 8 + (7 - x); },
    [](int x, int y) { return (7 - y) * 8 + x; },
    [](int x, int y) { return (7 - y) * 8 + (7 - x); },
    [](int x, int y) { return x * 8 + y; },
    [](int x, int y) { return (7 - x) * 8 + (7 - y); },
    [](int x, int y) { return x * 8 + (7 - y); },
    [](int x, int y) { return (7 - x) * 8 + y; },
};

uint64_t image(int g, uint64_t b) {
    uint64_t out = 0;
    for (int k = 0; k < 64; k++)
        if (b >> k & 1) out |= 1ULL << SYMMETRIES[g](k % 8, k / 8);
    return out;
}

uint64_t xorshift(uint64_t& s) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
}

// A position with about `discs` discs, each square drawn on its own.
void random_position(uint64_t& s, int discs, uint64_t& own, uint64_t& other) {
    own = other = 0;
    for (int k = 0; k < 64; k++) {
        uint64_t r = xorshift(s) % 64;
        if (r < static_cast<uint64_t>(discs)) (xorshift(s) & 1 ? own : other) |= 1ULL << k;
    }
}

// Legal moves walked ray by ray, square by square.
uint64_t moves_by_rays(uint64_t own, uint64_t other) {
    uint64_t moves = 0;
    for (int k = 0; k < 64; k++) {
        if ((own | other) >> k & 1) continue;
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++) {
                if (dx == 0 && dy == 0) continue;
                int x = k % 8 + dx, y = k / 8 + dy, run = 0;
                while (x >= 0 && x < 8 && y >= 0 && y < 8 && (other >> (y * 8 + x) & 1)) {
                    x += dx, y += dy, run++;
                }
                if (run > 0 && x >= 0 && x < 8 && y >= 0 && y < 8 && (own >> (y * 8 + x) & 1))
                    moves |= 1ULL << k;
            }
    }
    return moves;
}

class Files : public ::testing::Test {
protected:
    std::string dir;
    void SetUp() override {
        char tmpl[] = "/tmp/pattern_test.XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
    }
    void TearDown() override {
        for (const char* name : {"w", "copy", "bad"}) std::remove((dir + "/" + name).c_str());
        rmdir((dir + "/folder").c_str());
        rmdir(dir.c_str());
    }
    std::string bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void write(const std::string& path, const std::string& b) {
        std::ofstream(path, std::ios::binary)
            .write(b.data(), static_cast<std::streamsize>(b.size()));
    }
};

weight_set numbered_weights() {
    weight_set w;
    for (size_t i = 0; i < w.values.size(); i++)
        w.values[i] = static_cast<int16_t>(i * 7919 % 65521 - 32760);
    return w;
}

TEST_F(Files, WrittenWeightsReadBackTheSame) {
    weight_set w = numbered_weights(), back;
    std::string error;
    ASSERT_TRUE(pattern::save_weights(dir + "/w", w, error)) << error;
    ASSERT_TRUE(pattern::load_weights(dir + "/w", back, error)) << error;
    EXPECT_EQ(back.values, w.values);
    EXPECT_EQ(error, "");
    // The extremes, and zeros alone and in runs, between values of one, two and three bytes.
    const int16_t edges[] = {-32768, 32767, 0, -1, 1, 0, 0, 0, -64, 63, -65, 64, -8192, 8191};
    for (size_t i = 0; i < w.values.size(); i++)
        w.values[i] = i % 1000 < 14 ? edges[i % 1000] : i % 1000 < 900 ? 0 : int16_t(i % 77 - 38);
    ASSERT_TRUE(pattern::save_weights(dir + "/w", w, error)) << error;
    ASSERT_TRUE(pattern::load_weights(dir + "/w", back, error)) << error;
    EXPECT_EQ(back.values, w.values);
    // Tables of zeros are a header (92 bytes) and one run of 15 * 167338 zeros, the varint of
    // 2 * (2510070 - 1) + 1 < 2^28: 4 bytes.
    ASSERT_TRUE(pattern::save_weights(dir + "/w", weight_set(), error)) << error;
    EXPECT_EQ(bytes(dir + "/w").size(), 96u);
    ASSERT_TRUE(pattern::load_weights(dir + "/w", back, error)) << error;
    EXPECT_EQ(back.values, weight_set().values);
}

TEST_F(Files, BadFilesGiveOneLineSayingWhatIsWrong) {
    std::string error;
    weight_set w = numbered_weights();
    ASSERT_TRUE(pattern::save_weights(dir + "/w", w, error)) << error;
    const std::string good = bytes(dir + "/w");
    auto with = [&](size_t at, char c) {
        std::string b = good;
        b[at] = c;
        return b;
    };
    mkdir((dir + "/folder").c_str(), 0700);
    struct bad_file {
        const char* what;
        std::string contents;  // empty: the path names no file, or a folder
        std::string path;
        const char* says;
    } cases[] = {
        {"missing", "", dir + "/none", "cannot read"},
        {"a folder", "", dir + "/folder", "not a regular file"},
        {"empty", std::string(), dir + "/bad", "empty or unreadable"},
        {"cut in the magic", good.substr(0, 5), dir + "/bad", "short: 5 bytes"},
        {"cut in the header", good.substr(0, 40), dir + "/bad", "short: 40 bytes"},
        {"cut in the weights", good.substr(0, good.size() - 1), dir + "/bad", "short"},
        {"a byte too many", good + "x", dir + "/bad", "too long"},
        {"a weight changed", with(good.size() / 2, static_cast<char>(good[good.size() / 2] ^ 4)),
         dir + "/bad", "damaged"},
        {"the checksum changed", with(84, static_cast<char>(good[84] ^ 1)), dir + "/bad",
         "damaged"},
        {"the weights' length grown", with(76, static_cast<char>(good[76] + 1)), dir + "/bad",
         "short"},
        {"the weights' length shrunk", with(76, static_cast<char>(good[76] - 1)), dir + "/bad",
         "too long"},
        {"another magic", with(0, 'k'), dir + "/bad", "no weights file"},
        {"a picture", "\x89PNG\r\n\x1a\n and more", dir + "/bad", "no weights file"},
        {"version 2", with(8, 2), dir + "/bad", "has version 2; this program reads version 1"},
        {"fourteen stages", with(12, 14), dir + "/bad", "another layout"},
        {"another table size", with(24, 0), dir + "/bad", "another layout"},
    };
    for (const bad_file& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove((dir + "/bad").c_str());
        if (c.path == dir + "/bad") write(c.path, c.contents);
        weight_set out;
        error.clear();
        EXPECT_FALSE(pattern::load_weights(c.path, out, error));
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << "names the file: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(PatternFiles, TheInstalledPathLiesInTheDataFolderBesideThePrograms) {
    EXPECT_EQ(pattern::weights_path_beside("/usr/games/kaltora-engine"),
              "/usr/games/../share/games/kaltora/weights/patterns.kpw");
    EXPECT_EQ(pattern::weights_path_beside("kaltora-engine"),
              "./../share/games/kaltora/weights/patterns.kpw");
}

TEST(PatternFiles, TheCommittedWeightsLoadAndTheBuildFindsItsCopy) {
    weight_set w;
    std::string error;
    ASSERT_TRUE(pattern::load_weights(COMMITTED_WEIGHTS, w, error)) << error;
    size_t nonzero = 0;
    for (int16_t v : w.values) nonzero += v != 0;
    EXPECT_GT(nonzero, w.values.size() / 4) << "trained tables, not an empty file";
    weight_set copy;
    ASSERT_TRUE(pattern::load_weights(pattern::weights_path_beside(BUILT_PROGRAM), copy, error))
        << error;
    EXPECT_EQ(copy.values, w.values);
}

// A weight set whose only nonzero entries are `entries`, in every stage.
weight_set only(std::initializer_list<std::pair<size_t, int16_t>> entries) {
    weight_set w;
    for (int s = 0; s < pattern::STAGES; s++)
        for (auto [at, v] : entries) w.stage(s)[at] = v;
    return w;
}

TEST(PatternEval, SingleWeightsCountedAsTheImagesSeeThem) {
    const size_t d4 = pattern::feature_offset(10);  // the diagonal of 4: e1 f2 g3 h4
    uint64_t own, other;
    // A lone own disc on e1 is digit 0 of the diagonal as listed (index 1) and digit 3 of its
    // mirror image in the other diagonal, h4 g3 f2 e1 (index 27); no other image holds e1.
    const evaluator e(only({{d4 + 1, 100}, {d4 + 27, 1000}, {d4 + 2, 7}}));
    parse("----X---" + std::string(56, '-'), own, other);
    for (int g = 0; g < 8; g++) EXPECT_EQ(e.evaluate(image(g, own), image(g, other)), 1100) << g;
    // The other side's disc there is digit 2 and 2 * 27: entries 2 and 54.
    EXPECT_EQ(e.evaluate(other, own), 7);
    // The constant and the move counts: 4 moves each at the start.
    const size_t mob = pattern::feature_offset(pattern::OWN_MOBILITY);
    const size_t mob2 = pattern::feature_offset(pattern::OTHER_MOBILITY);
    const evaluator m(only({{0, 5}, {mob + 4, 10}, {mob2 + 4, -3}, {mob + 3, 999}}));
    parse(START, own, other);
    EXPECT_EQ(m.evaluate(own, other), 5 + 10 - 3);
}

TEST(PatternEval, StagesFollowTheDiscCount) {
    const int cases[][2] = {{4, 0}, {7, 0}, {8, 1}, {31, 6}, {59, 13}, {60, 14}, {64, 14}};
    for (auto [discs, stage] : cases) EXPECT_EQ(pattern::stage_of(discs), stage) << discs;
    // Only the stage of the position's disc count is read.
    weight_set w;
    w.stage(1)[0] = 11;
    w.stage(2)[0] = 22;
    const evaluator e(w);
    const uint64_t own = 0xff;     // 8 discs: stage 1
    const uint64_t other = 0xf00;  // and 12: stage 2
    EXPECT_EQ(e.evaluate(own, 0), 11);
    EXPECT_EQ(e.evaluate(own, other), 22);
}

// Every table lookup as the eight images of each pattern see it, square by square.
int32_t evaluate_by_images(const weight_set& w, uint64_t own, uint64_t other) {
    int discs = __builtin_popcountll(own | other);
    const int16_t* t = w.stage(pattern::stage_of(discs));
    int32_t v = t[0];
    for (int p = 0; p < pattern::PATTERN_TYPES; p++) {
        const pattern::pattern_type& type = pattern::PATTERNS[p];
        for (int g = 0; g < 8; g++) {
            int index = 0, weight = 1;
            for (int k = 0; k < type.squares; k++, weight *= 3) {
                int sq = SYMMETRIES[g](type.square[k] % 8, type.square[k] / 8);
                index += weight * ((own >> sq & 1) ? 1 : (other >> sq & 1) ? 2 : 0);
            }
            v += t[pattern::feature_offset(p) + static_cast<size_t>(index)];
        }
    }
    int mine = std::min(__builtin_popcountll(moves_by_rays(own, other)), 35);
    int theirs = std::min(__builtin_popcountll(moves_by_rays(other, own)), 35);
    return v + t[pattern::feature_offset(pattern::OWN_MOBILITY) + static_cast<size_t>(mine)] +
           t[pattern::feature_offset(pattern::OTHER_MOBILITY) + static_cast<size_t>(theirs)];
}

TEST(PatternEval, EverySymmetricImageOfAPositionHasItsValue) {
    weight_set w;
    uint64_t s = 88172645463325252ULL;
    for (int16_t& v : w.values) v = static_cast<int16_t>(xorshift(s) % 2001) - 1000;
    const evaluator e(w);
    for (int n = 0; n < 300; n++) {
        uint64_t own, other;
        random_position(s, 4 + n % 61, own, other);
        const int32_t value = evaluate_by_images(w, own, other);
        for (int g = 0; g < 8; g++)
            ASSERT_EQ(e.evaluate(image(g, own), image(g, other)), value) << n << " " << g;
    }
}

TEST(PatternEval, MovesAreTheRaysThatCapture) {
    uint64_t own, other;
    parse(START, own, other);
    // d3 c4 f5 e6
    EXPECT_EQ(pattern::legal_moves(own, other),
              (1ULL << 19) | (1ULL << 26) | (1ULL << 37) | (1ULL << 44));
    // A run along the edge wrapping to the next row captures nothing.
    parse(
        "------OX"
        "O-------" +
            std::string(48, '-'),
        own, other);
    EXPECT_EQ(pattern::legal_moves(own, other), 1ULL << 5);
    uint64_t s = 1234567;
    for (int n = 0; n < 2000; n++) {
        random_position(s, 10 + n % 50, own, other);
        ASSERT_EQ(pattern::legal_moves(own, other), moves_by_rays(own, other)) << n;
    }
}

// A target the tables can express: a few small tables of a teacher, the rest zero, the same
// in every stage (a stage learns from its neighbours' positions too).
TEST(PatternFit, HeldOutErrorFallsOnATargetTheTablesCanFit) {
    weight_set teacher;
    uint64_t s = 99;
    for (int p : {9, 10, pattern::OWN_MOBILITY})
        for (int k = 0; k < pattern::FEATURE_SIZES[p]; k++) {
            const auto v = static_cast<int16_t>(static_cast<int>(xorshift(s) % 1281) - 640);
            for (int st = 0; st < pattern::STAGES; st++)
                teacher.stage(st)[pattern::feature_offset(p) + static_cast<size_t>(k)] = v;
        }
    // Discs only on the squares of those tables' patterns, so that the big tables, which see
    // few of their entries, cannot learn each position by heart.
    uint64_t on_diagonals = 0;
    for (int p : {9, 10})
        for (int g = 0; g < 8; g++)
            for (int k = 0; k < pattern::PATTERNS[p].squares; k++) {
                const int sq = pattern::PATTERNS[p].square[k];
                on_diagonals |= 1ULL << SYMMETRIES[g](sq % 8, sq / 8);
            }
    ASSERT_EQ(__builtin_popcountll(on_diagonals), 28);  // the diagonals meet on the edges
    std::vector<sample> samples;
    for (uint32_t game = 0; game < 3000; game++)
        for (int n = 0; n < 10; n++) {
            sample x;
            random_position(s, 16 + static_cast<int>(xorshift(s) % 49), x.own, x.other);
            x.own &= on_diagonals;
            x.other &= on_diagonals;
            x.game = game;
            double v = evaluate_by_images(teacher, x.own, x.other) / double(pattern::SCALE);
            x.label = static_cast<int8_t>(std::lround(std::clamp(v, -64.0, 64.0)));
            samples.push_back(x);
        }
    fit_options o;
    o.epochs = 12;
    o.held_out = 10;
    weight_set student;
    std::vector<stage_report> report;
    fit(samples, o, student, report, nullptr);
    ASSERT_EQ(report.size(), static_cast<size_t>(pattern::STAGES));
    // At most 28 discs: stages 0 to 6.
    for (int st = 1; st <= 5; st++) {
        SCOPED_TRACE(st);
        ASSERT_GT(report[st].held, 50);
        EXPECT_GT(report[st].rms_zero, 4.0) << "the target is far from 0";
        EXPECT_LT(report[st].rms, report[st].rms_zero / 8) << "the fit learned it";
    }
    // The same samples and seed give the same weights; another seed another order.
    weight_set again, other_seed;
    fit(samples, o, again, report, nullptr);
    EXPECT_EQ(again.values, student.values);
    o.seed = 2;
    fit(samples, o, other_seed, report, nullptr);
    EXPECT_NE(other_seed.values, student.values);
}

int empties(const sample& x) { return 64 - __builtin_popcountll(x.own | x.other); }

TEST(PatternTraining, ASelfPlayGameLabelsItsPositionsFromItsEnd) {
    reset_engine_state();
    const std::vector<sample> plain = play_game(3, 17, 4, 10);
    ASSERT_GT(plain.size(), 40u);
    // The first position kept follows 4 to 10 random moves; then one a move to the end.
    EXPECT_GE(empties(plain.front()), 50);
    EXPECT_LE(empties(plain.front()), 56);
    EXPECT_LE(empties(plain.back()), 2);
    for (const sample& x : plain) {
        EXPECT_EQ(x.own & x.other, 0u);
        EXPECT_EQ(x.exact, empties(x) <= 16 ? 1 : 0) << "Level one is exact from 16 empties";
        EXPECT_EQ(x.game, 17u);
    }
    EXPECT_EQ(play_game(3, 17, 4, 10)[20].own, plain[20].own) << "the same game again";
    EXPECT_NE(play_game(3, 18, 4, 10)[20].own, plain[20].own) << "another game";

    // An exact value from 20 empties on: there each position's own, before it the first one's.
    labeller exact;
    exact.exact_empties = 20;
    exact.exact_value = [](uint64_t own, uint64_t other, int& v) {
        v = __builtin_popcountll(own) - __builtin_popcountll(other) + 1;
        return true;
    };
    const std::vector<sample> labelled = play_game(3, 17, 4, 10, exact);
    ASSERT_EQ(labelled.size(), plain.size());
    int first = -1;
    for (size_t k = 0; k < labelled.size(); k++)
        if (empties(labelled[k]) <= 20) {
            if (first < 0) first = static_cast<int>(k);
            EXPECT_EQ(labelled[k].label, __builtin_popcountll(labelled[k].own) -
                                             __builtin_popcountll(labelled[k].other) + 1);
            EXPECT_EQ(labelled[k].exact, 1);
        }
    ASSERT_GT(first, 10);
    const int backed = labelled[static_cast<size_t>(first)].label;
    ASSERT_NE(backed, 0);
    int same = 0, opposite = 0;
    for (int k = 0; k < first; k++) {
        EXPECT_EQ(labelled[static_cast<size_t>(k)].exact, 0);
        same += labelled[static_cast<size_t>(k)].label == backed;
        opposite += labelled[static_cast<size_t>(k)].label == -backed;
    }
    EXPECT_EQ(same + opposite, first) << "backed up from the first exact position";
    EXPECT_GT(same, 0);
    EXPECT_GT(opposite, 0) << "from either side's point of view";
}

// The exact final disc difference for `own` to move, the empty squares to the winner: a plain
// walk of every line of play, square by square.
int exact_by_search(uint64_t own, uint64_t other, bool passed = false) {
    int best = -65;
    for (uint64_t m = moves_by_rays(own, other); m != 0; m &= m - 1) {
        const int k = __builtin_ctzll(m);
        uint64_t flipped = 0;
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++) {
                uint64_t run = 0;
                int x = k % 8 + dx, y = k / 8 + dy;
                while ((dx != 0 || dy != 0) && x >= 0 && x < 8 && y >= 0 && y < 8 &&
                       (other >> (y * 8 + x) & 1)) {
                    run |= 1ULL << (y * 8 + x);
                    x += dx, y += dy;
                }
                if (x >= 0 && x < 8 && y >= 0 && y < 8 && (own >> (y * 8 + x) & 1)) flipped |= run;
            }
        best = std::max(best, -exact_by_search(other & ~flipped, own | flipped | 1ULL << k));
    }
    if (best > -65) return best;
    if (!passed) return -exact_by_search(other, own, true);
    const int d = __builtin_popcountll(own) - __builtin_popcountll(other);
    const int empty = 64 - __builtin_popcountll(own | other);
    return d > 0 ? d + empty : d < 0 ? d - empty : 0;
}

// Each sample is the side to move's view with its value for that side, whichever colour it is
// and after passes too: near the end, where Level one plays exactly, the label is the value.
TEST(PatternTraining, LabelsAreTheValueForTheSideToMove) {
    int checked = 0, after_pass = 0, odd_discs = 0;  // odd: Light to move until a pass
    for (uint32_t game = 0; game < 40; game++) {
        const std::vector<sample> kept = play_game(5, game, 4, 30);
        for (size_t k = 0; k < kept.size(); k++) {
            const sample& x = kept[k];
            ASSERT_NE(moves_by_rays(x.own, x.other), 0u) << "own is the side that moves";
            const int discs = __builtin_popcountll(x.own | x.other);
            if (discs % 2 == 1) odd_discs++;
            if (k > 0 && __builtin_popcountll(kept[k - 1].own | kept[k - 1].other) + 1 == discs &&
                (kept[k - 1].own & x.other) != kept[k - 1].own)
                after_pass++;
            if (empties(x) > 8) continue;
            ASSERT_EQ(x.label, exact_by_search(x.own, x.other)) << game << " " << discs;
            checked++;
        }
    }
    EXPECT_GT(checked, 200);
    EXPECT_GT(odd_discs, 400);
    EXPECT_GT(after_pass, 0) << "some position follows a pass";
}

// The training's player: where its depth reaches the end it plays and values as an exact
// search does, whatever the weights, and of equal moves it takes the lowest square.
TEST(PatternPlayer, ReachingTheEndItValuesAndChoosesExactly) {
    const weight_set committed = numbered_weights();  // nonsense, so only the end can decide
    const evaluator e(committed);
    int checked = 0, ties = 0, passes = 0;
    for (uint32_t game = 0; game < 12; game++)
        for (const sample& x : play_game(8, game, 4, 30)) {
            if (empties(x) > 7) continue;
            pattern_player player(e, empties(x) + 1);
            const int exact = exact_by_search(x.own, x.other);
            ASSERT_EQ(player.value(x.own, x.other), exact * pattern::SCALE) << game;
            int best = -1, count = 0;
            for (uint64_t m = moves_by_rays(x.own, x.other); m != 0; m &= m - 1) {
                const int k = __builtin_ctzll(m);
                const uint64_t f = flips(x.own, x.other, k);
                ASSERT_NE(f, 0u);
                if (-exact_by_search(x.other & ~f, x.own | f | 1ULL << k) != exact) continue;
                if (best < 0) best = k;
                count++;
            }
            ties += count > 1;
            passes += moves_by_rays(x.other, x.own) == 0;
            EXPECT_EQ(player.choose(x.own, x.other), best) << game;
            checked++;
        }
    EXPECT_GT(checked, 50);
    EXPECT_GT(ties, 5) << "equal moves, where the lowest square must win";
    EXPECT_GT(passes, 0);
}

TEST(PatternPlayer, TurnsOverWhatTheRaysCapture) {
    const uint64_t own = 0x0000000810000000ULL, other = 0x0000001008000000ULL;  // the start
    EXPECT_EQ(flips(own, other, 19), 1ULL << 27) << "d3 turns d4";
    EXPECT_EQ(flips(own, other, 0), 0u) << "a1 is no move";
    EXPECT_EQ(flips(own, other, 27), 0u) << "an occupied square";
    // A row that ends at the board's edge captures nothing, nor wraps to the next row.
    EXPECT_EQ(flips(1ULL << 8, 0x7eULL, 7), 0u);
    EXPECT_EQ(flips(1ULL << 0, 0x7eULL, 7), 0x7eULL);
}

// A game of the pattern player labelled by the solver: from `exact` empties on, each label is
// the exact value for the side to move; before that, the first exact value backed up, with
// the sign of the side to move, across passes too.
TEST(PatternTraining, APatternGameTakesTheSolversValuesAndBacksThemUp) {
    const evaluator e(numbered_weights());
    const labeller exact = solver_labeller(10);
    int checked = 0, backed = 0, after_pass = 0, short_openings = 0;
    for (uint32_t game = 0; game < 30; game++) {
        const std::vector<sample> kept = play_pattern_game(4, game, 30, 2, e, exact);
        ASSERT_GT(kept.size(), 20u);
        if (__builtin_popcountll(kept[0].own | kept[0].other) < 8) short_openings++;
        for (size_t k = 0; k < kept.size(); k++) {
            const sample& x = kept[k];
            ASSERT_NE(moves_by_rays(x.own, x.other), 0u) << "own is the side that moves";
            EXPECT_EQ(x.game, game);
            EXPECT_EQ(x.exact, empties(x) <= 10 ? 1 : 0);
            if (empties(x) <= 8) {
                ASSERT_EQ(x.label, exact_by_search(x.own, x.other)) << game << " " << k;
                checked++;
            }
            if (empties(x) <= 10 || k + 1 == kept.size()) continue;
            // The next position: the opponent to move, or the same side after a pass.
            const sample& y = kept[k + 1];
            const bool same_side = (x.own & ~y.own) == 0;
            after_pass += same_side;
            ASSERT_EQ(x.label, same_side ? y.label : -y.label) << game << " " << k;
            backed++;
        }
    }
    const std::vector<sample> again = play_pattern_game(4, 7, 30, 2, e, exact);
    EXPECT_EQ(again[10].own, play_pattern_game(4, 7, 30, 2, e, exact)[10].own);
    EXPECT_NE(again[10].own, play_pattern_game(4, 8, 30, 2, e, exact)[10].own);
    EXPECT_GT(checked, 100);
    EXPECT_GT(backed, 300);
    EXPECT_GT(after_pass, 0) << "some label is backed up across a pass";
    EXPECT_GT(short_openings, 0) << "some game keeps positions of the first stage";
}

TEST_F(Files, SamplesReadBackAndBadOnesAreRefused) {
    std::vector<sample> s(3), back;
    s[0].own = 0x810000000ULL, s[0].other = 0x1008000000ULL, s[0].label = -64, s[0].game = 7;
    s[1].own = 1, s[1].label = 64, s[1].exact = 1, s[1].game = 4000000000u;
    std::string error;
    ASSERT_TRUE(write_samples(dir + "/copy", s, error)) << error;
    ASSERT_TRUE(read_samples(dir + "/copy", back, error)) << error;
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].own, s[0].own);
    EXPECT_EQ(back[0].other, s[0].other);
    EXPECT_EQ(back[0].label, -64);
    EXPECT_EQ(back[1].game, 4000000000u);
    EXPECT_EQ(back[1].exact, 1);
    std::string b = bytes(dir + "/copy");
    write(dir + "/bad", b.substr(0, b.size() - 1));
    back.clear();
    EXPECT_FALSE(read_samples(dir + "/bad", back, error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
}

}  // namespace
