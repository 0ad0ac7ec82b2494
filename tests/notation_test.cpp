// How squares, colours, levels and numbers are written and read, and the levels' depths.
#include "notation.h"

#include <gtest/gtest.h>

#include <string>

#include "board.h"
#include "choice.h"

namespace {

// A board index is ten times the row plus the column, both from 1: d3 is 3 * 10 + 4 = 34. Reckoned
// blindly, i1 would be 19, a9 91 and a0 10, so column and row must be checked before the sum.
TEST(Notation, VerticesBothWays) {
    struct Case {
        const char* text;
        int32_t square;  // board index, 0 a pass, -1 none
    } cases[] = {
        {"a1", 11},  {"A1", 11},  {"h1", 18}, {"a8", 81}, {"H8", 88},  {"d3", 34},
        {"pass", 0}, {"PaSs", 0}, {"i1", -1}, {"a9", -1}, {"a0", -1},  {"a", -1},
        {"d3x", -1}, {"", -1},    {"pa", -1}, {"@1", -1}, {" d3", -1}, {"3d", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_vertex(c.text), c.square) << c.text;
    EXPECT_EQ(vertex_name(11), "A1");
    EXPECT_EQ(vertex_name(88), "H8");
    EXPECT_EQ(vertex_name(34), "D3");
    EXPECT_EQ(vertex_name(0), "pass");
}

TEST(Notation, ColoursLevelsAndTheStart) {
    struct Case {
        const char* text;
        int32_t side;
    } cases[] = {{"black", DARK}, {"B", DARK},   {"White", LIGHT}, {"w", LIGHT},
                 {"dark", 0},     {"blackx", 0}, {"", 0},          {"x", 0}};
    // 0 stands for no colour. The whole word or its first letter is taken, in capitals or not, but
    // a longer word that merely begins with it is refused.
    for (const Case& c : cases) EXPECT_EQ(parse_colour(c.text), c.side) << c.text;
    EXPECT_STREQ(colour_name(DARK), "black");
    EXPECT_STREQ(colour_name(LIGHT), "white");
    EXPECT_STREQ(level_name(0), "Human");
    EXPECT_STREQ(level_name(1), "Level one");
    EXPECT_STREQ(level_name(2), "Level two");
    EXPECT_STREQ(level_name(3), "Level three");
    // d4 and e5 Light, e4 and d5 Dark, in reading order a1 b1 ... h8.
    std::string start(64, '-');
    // Counted from 0 in reading order, row * 8 + column: d4 is 3 * 8 + 3 = 27 and e5 is 4 * 8 + 4
    // = 36.
    start[27] = start[36] = 'O';
    start[28] = start[35] = 'X';
    EXPECT_EQ(START_SQUARES, start);
    EXPECT_EQ(START_POSITION, start + " X");
}

// The last two bytes are an accented letter in UTF-8, which must pass through unchanged.
TEST(Notation, CaseFoldingTouchesAsciiLettersOnly) {
    EXPECT_EQ(lower_ascii("AbZ09-\xC3\x89"), "abz09-\xC3\x89");
    EXPECT_EQ(upper_ascii("aBz09-\xC3\xA9"), "ABZ09-\xC3\xA9");
}

// Leading zeros do not count towards a number's length, and a sign is refused even where the range
// goes below 0. The 23 nines do not fit in a long, so they must be refused rather than wrap round
// into the range.
TEST(Notation, NumbersAreDigitsJudgedByTheirValue) {
    struct Case {
        const char* text;
        long lo, hi;
        bool taken;
        long value;
    } cases[] = {
        {"7", 1, 9, true, 7},
        {"0007", 1, 9, true, 7},
        {"1", 1, 9, true, 1},
        {"9", 1, 9, true, 9},
        {"0", 1, 9, false, 0},
        {"10", 1, 9, false, 0},
        {"", 0, 9, false, 0},
        {"+5", 0, 9, false, 0},
        {"-5", -9, 9, false, 0},
        {" 5", 0, 9, false, 0},
        {"5 ", 0, 9, false, 0},
        {"0x5", 0, 99, false, 0},
        {"4294967295", 1, MOST_SEED, true, 4294967295L},
        {"4294967296", 1, MOST_SEED, false, 0},
        {"0000000000000000000000001", 1, 9, true, 1},
        {"999999999999999999", 0, 999999999999999999L, true, 999999999999999999L},
        {"1000000000000000000", 0, 999999999999999999L, false, 0},
        {"99999999999999999999999", 0, 999999999999999999L, false, 0},
    };
    for (const Case& c : cases) {
        // No row expects -1, so finding it afterwards shows that nothing was written.
        long out = -1;
        EXPECT_EQ(take_number(c.text, c.lo, c.hi, out), c.taken) << c.text;
        EXPECT_EQ(out, c.taken ? c.value : -1) << c.text << ": a refused number writes nothing";
    }
}

// Level one searches deepest. Depths 4 to 6 map back exactly; a shallower one gives level 3, a
// deeper one level 1.
TEST(Levels, MiddleGameDepthAndItsInverse) {
    EXPECT_EQ(midgame_depth(1), 6);
    EXPECT_EQ(midgame_depth(2), 5);
    EXPECT_EQ(midgame_depth(3), 4);
    struct Case {
        int32_t depth, level;
    } cases[] = {{1, 3}, {3, 3}, {4, 3}, {5, 2}, {6, 1}, {7, 1}, {60, 1}};
    for (const Case& c : cases) EXPECT_EQ(level_for_depth(c.depth), c.level) << c.depth;
}

}  // namespace
