// The match referee: the openings it plays, how it reads GTP answers, and its verdict on a
// genmove answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board.h"
#include "gtp_referee.h"
#include "openings.h"
#include "test_support.h"

namespace {

using MatchReferee = logged_game;

// The openings come as lists of moves and are compared as text, so a failure prints the moves
// themselves. Sixty is the number of positions left, not of lines: two lines that reach the same
// board, or mirror images of it, count as one.
TEST_F(MatchReferee, SixtyOpeningsAllFromF5) {
    std::vector<std::string> texts;
    for (const std::vector<int32_t>& line : distinct_openings(4))
        texts.push_back(opening_text(line));
    // Of the 244 four-move lines, 60 positions stay when symmetric ones count once.
    ASSERT_EQ(texts.size(), 60u);
    // The texts must come out already sorted, so the list has one fixed order. The set drops
    // repeats: were one text there twice, its size would be 59.
    EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), 60u);
    // The four first moves from the start are images of one another under the board's symmetry, so
    // one of them can stand for the rest, and the expected one is f5.
    for (const std::string& t : texts) EXPECT_EQ(t.substr(0, 2), "f5") << t;
    // Counting to exactly one makes this false for a repeated opening as well as for an absent
    // one.
    auto has = [&](const char* t) { return std::count(texts.begin(), texts.end(), t) == 1; };
    EXPECT_TRUE(has("f5d6c3d3"));  // the tiger
    EXPECT_TRUE(has("f5d6c5f4"));  // the rose
    // After f5 f6 e6 the board is symmetric about the h1-a8 diagonal: d6 and f4 are twins.
    EXPECT_TRUE(has("f5f6e6d6"));
    // Of two twins the text that sorts first stays: d6 comes before f4.
    EXPECT_FALSE(has("f5f6e6f4"));
}

// How much of a row is compared depends on its flags. An answer that is not whole is checked for
// its leftover bytes alone; one with bad framing has its reason checked, but not ok or text.
struct answer_case {
    const char* name;
    std::string bytes;
    bool whole;  // an answer is complete
    bool framed, ok;
    // What must remain in the buffer after the call, and a fragment of the reason for a refusal. A
    // refused row needs a non-empty fragment, since an empty one is found in every string.
    std::string text, left, why;
};

// A complete answer leaves the buffer even when its framing is bad, so the bytes after it can be
// read as the next answer. An unfinished one stays there untouched until more bytes arrive.
TEST_F(MatchReferee, ReadsAnswersAndRefusesBadFraming) {
    const answer_case cases[] = {
        {"move", "=7 D3\n\n", true, true, true, "D3", "", ""},
        {"empty success", "=7\n\n", true, true, true, "", "", ""},
        {"failure", "?7 illegal move\n\n", true, true, false, "illegal move", "", ""},
        {"carriage returns", "=7 D3\r\n\r\n", true, true, true, "D3", "", ""},
        {"blank lines first", "\n\n=7 D3 \n\n", true, true, true, "D3", "", ""},
        {"several lines", "=7 a\nb\n\n", true, true, true, "a\nb", "", ""},
        {"next answer kept", "=7 D3\n\n=8", true, true, true, "D3", "=8", ""},
        {"not yet ended", "=7 D3\n", false, false, false, "", "=7 D3\n", ""},
        {"nothing yet", "\n", false, false, false, "", "\n", ""},
        {"no sign", "D3\n\n", true, false, false, "", "", "starts with neither = nor ?"},
        {"no id", "= D3\n\n", true, false, false, "", "", "has no id"},
        {"another id", "=8 D3\n\n", true, false, false, "", "", "has another id"},
        {"id glued to text", "=7D3\n\n", true, false, false, "", "", "no space after its id"},
        // Edax's way: one space between the sign and the id.
        {"spaced id", "= 7 D3\n\n", true, true, true, "D3", "", ""},
        {"spaced id, empty", "= 7 \n\n", true, true, true, "", "", ""},
        {"spaced id, failure", "? 7 unknown command\n\n", true, true, false, "unknown command", "",
         ""},
        {"spaced id, no text", "= 7\n\n", true, true, true, "", "", ""},
        {"spaced, another id", "= 8 D3\n\n", true, false, false, "", "", "has no id"},
        {"spaced, a longer id", "= 70 D3\n\n", true, false, false, "", "", "has no id"},
        {"spaced id glued to text", "= 7D3\n\n", true, false, false, "", "", "no space after"},
        {"two spaces", "=  7 D3\n\n", true, false, false, "", "", "has no id"},
    };
    for (const answer_case& c : cases) {
        SCOPED_TRACE(c.name);
        // parse_answer removes what it has read from its first argument, so it gets a copy and the
        // table row stays as written.
        std::string pending = c.bytes, why;
        gtp_reply reply;
        // The id asked for is 7 throughout, which is why =8 and = 70 are refused.
        ASSERT_EQ(parse_answer(pending, 7, reply, why), c.whole);
        EXPECT_EQ(pending, c.left);
        if (!c.whole) continue;
        EXPECT_EQ(reply.framed, c.framed);
        if (c.framed) {
            EXPECT_EQ(reply.ok, c.ok);
            EXPECT_EQ(reply.text, c.text);
        } else {
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        }
    }
}

// The answers are judged one after another on the same game. F5 is accepted first, yet c4 is still
// a legal move for black after it, so judging must leave the board and the side to move as they
// were.
TEST_F(MatchReferee, JudgesGenmoveByTheRules) {
    struct verdict {
        const char* answer;
        int32_t square;  // -1 refused
        const char* why;
    };
    set("start");
    // square_index takes column and row counted from 0: F5 is (5, 4) and c4 is (2, 3).
    const verdict at_start[] = {
        {"F5", square_index(5, 4), ""},
        {"c4", square_index(2, 3), ""},
        {"D4", -1, "illegal move D4 for black (the square is taken)"},
        {"A1", -1, "illegal move A1 for black"},
        {"pass", -1, "pass for black, which has 4 legal moves"},
        {"PASS", -1, "pass for black, which has 4 legal moves"},
        {"I9", -1, "no square of the board"},
        {"F55", -1, "no square of the board"},
        {"", -1, "no square of the board"},
    };
    for (const verdict& v : at_start) {
        SCOPED_TRACE(v.answer);
        std::string why;
        EXPECT_EQ(judge_genmove(game, v.answer, why), v.square);
        if (v.square >= 0)
            EXPECT_EQ(why, "");
        else
            EXPECT_NE(why.find(v.why), std::string::npos) << why;
    }
    // Dark to move with only h8 empty, which only Light can take: Dark must pass.
    set(ONLY_LIGHT_TAKES_H8 + "X");
    std::string why;
    // An accepted pass gives 0, which is no square's index, and so differs from the -1 of a
    // refusal.
    EXPECT_EQ(judge_genmove(game, "pass", why), 0);
    EXPECT_EQ(judge_genmove(game, "H8", why), -1);
    // Compared whole, not by a fragment: h8 is empty, so the note about a taken square that D4 got
    // must not follow.
    EXPECT_EQ(why, "illegal move H8 for black");
}

// Both ways of counting a finished game are accepted: 61 - 2 = 59 by discs, and 59 + 1 = 60 when
// the winner gets the empty square. The margin is compared as a number, so B+059 agrees, while 58
// and 61 match neither count.
TEST_F(MatchReferee, FinalScoreAsDiscsOrWithTheEmptiesToTheWinner) {
    struct verdict {
        const char* answer;
        bool agrees;
    };
    // 61 Dark discs, 2 Light, h8 empty: 59 by discs, 60 with the empty square.
    set(NOBODY_TAKES_H8 + "X");
    const verdict dark_wins[] = {
        {"B+60", true},  {"b+59", true},  {"B+059", true}, {"B+61", false},
        {"B+58", false}, {"W+59", false}, {"W+60", false}, {"0", false},
        {"B+", false},   {"B+x", false},  {"", false},     {"B59", false},
    };
    for (const verdict& v : dark_wins)
        EXPECT_EQ(score_agrees(game, v.answer), v.agrees) << v.answer;
    std::string swapped = NOBODY_TAKES_H8;
    // Both colours change in one pass; two replacements in a row would turn the first one's discs
    // back. The side to move is added afterwards and stays Dark, so W+ must follow from the discs.
    for (char& c : swapped) c = c == 'X' ? 'O' : c == 'O' ? 'X' : c;
    set(swapped + "X");
    EXPECT_TRUE(score_agrees(game, "W+60"));
    EXPECT_TRUE(score_agrees(game, "W+59"));
    EXPECT_FALSE(score_agrees(game, "B+60"));
    // A full board, 32 to 32.
    set(std::string(32, 'X') + std::string(32, 'O') + "X");
    // With no empty square both counts give 0, and a draw may be written with or without a colour.
    EXPECT_TRUE(score_agrees(game, "0"));
    EXPECT_TRUE(score_agrees(game, "B+0"));
    EXPECT_FALSE(score_agrees(game, "B+1"));
}

}  // namespace
