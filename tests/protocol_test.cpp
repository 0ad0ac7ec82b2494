// The GTP and NBoard sessions: framing, the pass rules, bad input, and the rule that a session
// plays exactly the game the window plays against a person who makes the same moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board.h"
#include "choice.h"
#include "escape.h"
#include "gtp.h"
#include "nboard.h"
#include "position.h"
#include "random.h"
#include "search.h"
#include "session_game.h"
#include "state.h"
#include "test_support.h"

namespace {

// Callbacks that do nothing, so a record can be played through without a window to draw in.
void quiet_message(const char*) {}
void quiet_event() {}

rev_board quiet_record() {
    rev_board g;
    g.on_message = quiet_message;
    g.on_status = quiet_event;
    g.on_animate = quiet_event;
    return g;
}

// One move of a finished window game; `computer` tells the replay whether to ask for the move with
// genmove or go, or to send it as the person's.
struct played {
    int32_t side, square;
    bool computer;
};

// The window's road: a click plays, the end of the animation runs next_turn and then
// computer_turn. `person` picks its moves with a generator of its own.
struct window_game {
    std::vector<played> moves;
    // Runs parallel to `moves`: entry k belongs to move k and is taken after next_turn, so a
    // forced pass that follows the move is already in it.
    std::vector<engine_snapshot> after;  // the state once each move's turn change is done
};

// Plays a whole game and records it as the reference for the sessions. The person's colour gets
// level 0 and the other colour gets `level`; each round lets computer_turn try first, and if no
// disc was added the turn is the person's.
window_game play_in_window(int32_t person, int32_t level, unsigned seed, uint32_t picks) {
    window_game out;
    rev_board w = quiet_record();
    (person == DARK ? w.light_level : w.dark_level) = level;
    (person == DARK ? w.dark_level : w.light_level) = 0;
    // The seed must be fixed before new_game, because that call already plays the first move when
    // the computer has Dark.
    seed_fixed = true;
    fixed_seed = seed;
    auto note = [&](int32_t side, bool computer) {
        // The newest disc is the last entry in use: with 5 discs on the board it is
        // square_order[4].
        out.moves.push_back({side, square_order[w.discs - 1], computer});
    };
    int32_t before = w.discs, mover = DARK;
    w.new_game();
    // More than the four starting discs means that new_game has made the computer's opening move.
    if (w.discs > 4) note(DARK, true);
    while (w.running) {
        w.next_turn();  // the animation of the last move has ended
        // On the first round with a person as Dark there is no move yet, so both lists are empty
        // and nothing is stored. Otherwise this adds the state for the move just made.
        if (out.after.size() < out.moves.size()) out.after.push_back(engine_snapshot::take(w));
        // Checked after the snapshot, so the move that ends the game also has its state stored.
        if (!w.running) break;
        before = w.discs;
        // Read before the move is made, since afterwards the side to move may have changed.
        mover = w.side;
        w.computer_turn();
        if (w.discs > before) {
            note(mover, true);
            continue;
        }
        int32_t legal[64];
        // The remainder below needs n above zero. It relies on next_turn having handed the turn to
        // a side that can move, or having ended the game.
        int32_t n = list_moves(w, legal);
        // Unsigned arithmetic wraps at 32 bits, so the choices are the same on each run. With
        // picks 5 the new value is 1222621274; shifted right by 16 it is 18655, and with the 4
        // legal first moves the remainder is 3, so legal[3] is played. The shift drops the low
        // bits, which repeat after short cycles.
        picks = picks * 1103515245u + 12345u;
        int32_t m = legal[(picks >> 16) % n];
        w.play(column_of(m), row_of(m));
        note(mover, false);
    }
    return out;
}

std::string gtp_colour(int32_t side) { return side == DARK ? "black" : "white"; }

// Members are built in the order they are declared, and each is handed to the next: `record` must
// come before `game`, and `game` before `gtp`. Commands given to `gtp` therefore show up in
// `record`, where the tests check them.
class protocol : public fresh_engine {
protected:
    rev_board record = quiet_record();
    session_game game{record};
    gtp_session gtp{game};

    // The base set-up runs first, then the seed is fixed, and then the game starts, so each test
    // begins from the same state.
    void SetUp() override {
        fresh_engine::SetUp();
        seed_fixed = true;
        fixed_seed = 1;
        game.new_game();
    }
    std::string ask(const std::string& line) { return gtp.answer(line); }
    // Colours follow the index, black on even and white on odd, so the line must start with Dark
    // and hold no pass. A failed assertion leaves this helper but not the test that called it.
    void play_line(const std::vector<std::string>& moves) {
        for (size_t k = 0; k < moves.size(); k++)
            ASSERT_EQ(ask(std::string("play ") + (k % 2 ? "white " : "black ") + moves[k]), "=\n\n")
                << moves[k];
    }
};

// A line from the start after which the side to move has no move but the game goes on,
// found by the same generator every time.
std::vector<int32_t> line_to_forced_pass(rev_board& g) {
    // Kept outside the loop over games: a game that ends without a forced pass is followed by a
    // different one, not by the same one again.
    uint32_t state = 7;
    for (;;) {
        std::string error;
        set_position(g, "start", error);
        std::vector<int32_t> line;
        for (;;) {
            int32_t legal[64];
            int32_t n = list_moves(g, legal);
            if (n == 0) break;
            state = state * 1103515245u + 12345u;
            int32_t m = legal[(state >> 16) % n];
            g.make_move(m);
            line.push_back(m);
            // make_move has turned the side, so a count of zero means the opponent of the player
            // who just moved is stuck.
            if (g.count_moves() == 0) {
                // Turns the side for a moment to see whether the other colour can move, then turns
                // it back. On return `g` thus holds the position with the stuck side still to
                // move. If neither can move the game is over and a new one is tried.
                g.side = opponent(g.side);
                bool goes_on = g.count_moves() > 0;
                g.side = opponent(g.side);
                if (goes_on) return line;
                break;
            }
        }
    }
}

}  // namespace

TEST_F(protocol, FramingAsGtpTwoSays) {
    // The rows run in this order on one session: undo is refused because no row has played a move,
    // and quit comes last. Blank and comment-only lines get no reply at all, which differs from
    // the bare "=" of a command that succeeds with nothing to say.
    struct {
        const char* line;
        const char* answer;
    } cases[] = {
        {"protocol_version", "= 2\n\n"},
        {"12 name", "=12 Kaltora\n\n"},
        {"name\r", "= Kaltora\n\n"},
        {"\tname\t# a comment", "= Kaltora\n\n"},
        {"na\x01me", "= Kaltora\n\n"},  // controls other than tab are dropped first
        {"", ""},
        {"   ", ""},
        {"# only a comment", ""},
        {"list_games", "= Othello\n\n"},
        {"known_command genmove", "= true\n\n"},
        {"known_command fly", "= false\n\n"},
        {"3 fly", "?3 unknown command\n\n"},
        {"NAME", "? unknown command\n\n"},
        {"set_game Othello", "=\n\n"},
        {"set_game othello", "=\n\n"},
        {"set_game Go", "? unsupported game\n\n"},
        {"boardsize 8", "=\n\n"},
        {"boardsize 19", "? unacceptable size\n\n"},
        {"boardsize x", "? syntax error: boardsize takes a number\n\n"},
        {"komi 6.5", "=\n\n"},
        {"time_settings 600 0 0", "=\n\n"},
        {"time_settings nonsense", "=\n\n"},
        {"time_left black 30 0", "=\n\n"},
        {"final_score", "? cannot score\n\n"},
        {"undo", "? cannot undo\n\n"},
        {"4 quit", "=4\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(ask(c.line), c.answer) << c.line;
    EXPECT_TRUE(gtp.quit);
    std::string commands = ask("list_commands");
    // The newline on both sides asks for a whole line, so genmove is not found merely inside
    // reg_genmove.
    for (const char* c : {"play", "genmove", "undo", "final_score", "showboard", "reg_genmove",
                          "time_left", "list_games", "set_game", "quit"})
        EXPECT_NE(commands.find(std::string("\n") + c + "\n"), std::string::npos) << c;
}

TEST_F(protocol, BadInputLeavesTheGameAsItWas) {
    play_line({"d3", "c5"});
    engine_snapshot before = engine_snapshot::take(record);
    // The history belongs to the session and not to the record the snapshot is taken from, so its
    // length is checked apart.
    size_t moves = game.history.size();
    // After d3 c5 Dark is to move and has moves, so a pass and anything for White are refused.
    // Bytes that are not plain text come back escaped, as in \xFF.
    struct {
        std::string line;
        std::string answer;
    } cases[] = {
        {"play black", "? syntax error: play takes a colour and a vertex\n\n"},
        {"play purple d3", "? syntax error: invalid colour 'purple'\n\n"},
        {"play black i9", "? syntax error: invalid vertex 'i9'\n\n"},
        {"play black d33", "? syntax error: invalid vertex 'd33'\n\n"},
        {"play black a1", "? illegal move\n\n"},
        {"play white e6", "? illegal move\n\n"},  // Dark is to move and can
        {"play black pass", "? illegal move\n\n"},
        {"genmove white", "? illegal move\n\n"},
        {"genmove", "? syntax error: genmove takes a colour\n\n"},
        {"genmove \xff\xfe", "? syntax error: invalid colour '\\xFF\\xFE'\n\n"},
        {std::string(5000, 'x'), "? unknown command\n\n"},
        {"\x80\x81\x82 \x01\x02", "? unknown command\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(c.line), c.answer) << quoted(c.line);
        EXPECT_EQ(first_difference(engine_snapshot::take(record), before), "") << quoted(c.line);
        EXPECT_EQ(game.history.size(), moves);
    }
    EXPECT_EQ(gtp.answer(std::string(100, 'a'), true), "? line too long\n\n");
    int32_t legal[64];
    ASSERT_GT(list_moves(record, legal), 0);
    std::string v = vertex_name(legal[0]);
    // Built by adding to a std::string, which can hold a NUL; a plain C string would end there and
    // cut the vertex short.
    EXPECT_EQ(ask("play black " + v.substr(0, 1) + '\0' + v.substr(1)), "=\n\n");  // NUL dropped
    EXPECT_EQ(board[legal[0]], DARK);
    // The list has to be made anew, as it is now Light's turn and the earlier list held Dark's
    // moves.
    ASSERT_GT(list_moves(record, legal), 0);
    EXPECT_EQ(ask("play W " + vertex_name(legal[0])), "=\n\n");  // upper case colour and vertex
    EXPECT_EQ(board[legal[0]], LIGHT);
}

TEST_F(protocol, GenmoveAnswersInUpperCaseAndPlaysTheMove) {
    std::string reply = ask("7 genmove b");
    // The first three characters are the sign, the id and a space; the next two are the vertex.
    ASSERT_EQ(reply.substr(0, 3), "=7 ");
    std::string vertex = reply.substr(3, 2);
    EXPECT_TRUE(vertex == "D3" || vertex == "C4" || vertex == "F5" || vertex == "E6") << reply;
    EXPECT_EQ(record.discs, 5);
    EXPECT_EQ(record.side, LIGHT);
    // Position 0 means the reply starts with this text: column letters first, then row 1 at the
    // top.
    EXPECT_EQ(ask("showboard").find("=\n  A B C D E F G H\n1 . . ."), 0u);
}

// The search must put back all it changed, or the genmove that follows could start from another
// state and choose another move.
TEST_F(protocol, RegGenmoveIsTheNextGenmoveAndLeavesNoTrace) {
    play_line({"f5", "d6", "c3", "d3", "c4", "f4", "f6", "f3", "e6", "e7"});
    engine_snapshot before = engine_snapshot::take(record);
    std::string predicted = ask("reg_genmove black");
    EXPECT_EQ(first_difference(engine_snapshot::take(record), before), "");
    EXPECT_EQ(ask("genmove black"), predicted);
}

TEST_F(protocol, ImpliedAndExplicitPasses) {
    std::vector<int32_t> line = line_to_forced_pass(record);
    // Finding the line has already played it on `record`, so the game starts again before the same
    // moves are sent as commands.
    game.new_game();
    int32_t side = DARK;
    for (int32_t m : line) {
        ASSERT_EQ(ask("play " + gtp_colour(side) + " " + vertex_name(m)), "=\n\n");
        side = game.game.side == DARK && game.passed(LIGHT) ? LIGHT : opponent(side);
    }
    // The line stops at its first forced pass, so the colours have alternated up to here. `side`
    // is the colour that cannot move, and its opponent made the last move and moves again.
    int32_t mover = opponent(side), stuck = side;  // `stuck` must pass now
    ASSERT_EQ(game.moves_of(stuck), 0);
    // The side that must pass: genmove passes, play pass is taken, a move is not.
    EXPECT_EQ(ask("genmove " + gtp_colour(stuck)), "= pass\n\n");
    // Neither this pass nor the one genmove answered gets an undo step of its own, as the undo
    // counts below show.
    EXPECT_EQ(ask("play " + gtp_colour(stuck) + " pass"), "=\n\n");
    EXPECT_EQ(ask("play " + gtp_colour(stuck) + " a1"), "? illegal move\n\n");
    // Two moves of the same colour in a row, as a client that never sends a pass plays them.
    std::string again = ask("genmove " + gtp_colour(mover));
    ASSERT_EQ(again.substr(0, 2), "= ") << again;
    // The line was chosen so that this side does have a move after the pass.
    ASSERT_NE(again, "= pass\n\n");
    // undo takes back that move; the next undo takes the move before it and the pass after.
    size_t discs = record.discs;
    EXPECT_EQ(ask("undo"), "=\n\n");
    EXPECT_EQ(record.discs, static_cast<int32_t>(discs) - 1);
    EXPECT_EQ(record.side, mover);
    EXPECT_EQ(ask("undo"), "=\n\n");
    // Still `mover`: it made the move before the pass as well as the one after it, so both undos
    // give the turn back to the same colour.
    EXPECT_EQ(record.side, mover);
    EXPECT_EQ(record.discs, static_cast<int32_t>(discs) - 2);
    EXPECT_EQ(game.passed(stuck), false);
    EXPECT_TRUE(engine_consistent(record));
}

TEST_F(protocol, FinalScoreGivesTheEmptySquaresToTheWinner) {
    struct {
        std::string squares;
        const char* answer;
    } cases[] = {
        {NOBODY_TAKES_H8, "= B+60\n\n"},  // 61 to 2 and one empty square
        {std::string(32, 'X') + std::string(32, 'O'), "= 0\n\n"},
        {std::string(31, 'X') + std::string(33, 'O'), "= W+2\n\n"},
    };
    for (auto& c : cases) {
        for (int swap = 0; swap < 2; swap++) {
            std::string squares = c.squares, answer = c.answer;
            if (swap) {
                for (char& s : squares) s = s == 'X' ? 'O' : s == 'O' ? 'X' : s;
                for (char& a : answer) a = a == 'B' ? 'W' : a == 'W' ? 'B' : a;
            }
            std::string error;
            ASSERT_TRUE(set_position(record, squares + " X", error)) << error;
            game.history.clear();
            record.next_turn();  // nobody can move: the game ends
            ASSERT_TRUE(game.over()) << squares;
            EXPECT_EQ(ask("final_score"), answer) << squares;
        }
    }
}

TEST_F(protocol, FinishedGameScoresAndPassesBothSides) {
    // Dark wipes Light out in nine moves, 13-0.
    play_line({"d3", "e3", "f6", "c6", "d6", "c5", "f3", "e6"});
    ASSERT_EQ(ask("play white c4"), "? illegal move\n\n");
    ASSERT_EQ(ask("play black b6"), "=\n\n");
    ASSERT_TRUE(game.over());
    // 13 discs to none: the 51 empty squares go to the winner, as Othello's rules count.
    EXPECT_EQ(ask("final_score"), "= B+64\n\n");
    EXPECT_EQ(ask("genmove white"), "= pass\n\n");
    EXPECT_EQ(ask("genmove black"), "= pass\n\n");
    EXPECT_EQ(ask("play white pass"), "=\n\n");
    EXPECT_EQ(ask("undo"), "=\n\n");
    EXPECT_EQ(ask("final_score"), "? cannot score\n\n");
    EXPECT_EQ(record.side, DARK);
    EXPECT_EQ(ask("clear_board"), "=\n\n");
    EXPECT_EQ(record.discs, 4);
    EXPECT_EQ(ask("undo"), "? cannot undo\n\n");
}

// The rule of the whole feature: the same moves for the person give the window's game, move
// for move, node for node, state for state.
TEST(protocol_oracle, SessionPlaysAsTheWindowPlaysAPerson) {
    struct {
        int32_t person, level;
        unsigned seed;
        uint32_t picks;
    } setups[] = {
        {DARK, 3, 11, 5},
        {LIGHT, 2, 12, 6},
        {DARK, 1, 13, 7},
    };
    for (const auto& s : setups) {
        SCOPED_TRACE("level " + std::to_string(s.level) + " seed " + std::to_string(s.seed));
        reset_engine_state();
        window_game w = play_in_window(s.person, s.level, s.seed, s.picks);
        reset_engine_state();
        rev_board record = quiet_record();
        session_game game(record);
        gtp_session gtp(game);
        game.level = s.level;
        seed_fixed = true;
        fixed_seed = s.seed;
        ASSERT_EQ(gtp.answer("clear_board"), "=\n\n");
        ASSERT_EQ(w.moves.size(), w.after.size());
        bool passes = false;  // the random person leaves the computer to move twice
        for (size_t k = 0; k < w.moves.size(); k++) {
            const played& m = w.moves[k];
            std::string colour = gtp_colour(m.side);
            passes |= k > 0 && w.moves[k - 1].side == m.side;
            if (m.computer)
                ASSERT_EQ(gtp.answer("genmove " + colour), "= " + vertex_name(m.square) + "\n\n")
                    << "move " << k;
            else
                ASSERT_EQ(gtp.answer("play " + colour + " " + vertex_name(m.square)), "=\n\n");
            ASSERT_EQ(first_difference(engine_snapshot::take(record), w.after[k]), "")
                << "after move " << k;
        }
        EXPECT_TRUE(game.over());
        EXPECT_EQ(gtp.answer("genmove white"), "= pass\n\n");

        // The same game through NBoard: `go` names the move, which comes back as `move`.
        reset_engine_state();
        seed_fixed = true;
        fixed_seed = s.seed;
        nboard_session nb(game);
        std::string out, err;
        nb.take("nboard 2", out, err);
        nb.take("set depth " + std::to_string(7 - s.level), out, err);
        nb.take("set game (;GM[Othello]BO[8 " + std::string(27, '-') + "O*------*O" +
                    std::string(27, '-') + " *];)",
                out, err);
        for (size_t k = 0; k < w.moves.size(); k++) {
            const played& m = w.moves[k];
            std::string v = vertex_name(m.square);
            if (k > 0 && w.moves[k - 1].side == m.side) nb.take("move PA", out, err);
            if (m.computer) {
                // Asked again, with a hint between, go answers alike: it leaves nothing behind.
                out.clear();
                nb.take("go", out, err);
                ASSERT_NE(out.find("=== " + v + "/"), std::string::npos) << "move " << k << out;
                std::string first = out.substr(out.find("=== "));
                nb.take("hint 2", out, err);
                out.clear();
                nb.take("go", out, err);
                ASSERT_EQ(out.substr(out.find("=== ")), first) << "move " << k;
            }
            nb.take("move " + v, out, err);
            ASSERT_EQ(err, "");
            ASSERT_EQ(first_difference(engine_snapshot::take(record), w.after[k]), "")
                << "NBoard, after move " << k;
        }
        EXPECT_TRUE(passes) << "this game holds no pass";
    }
}

TEST_F(protocol, NboardSessionFromTheProtocolsExample) {
    nboard_session nb(game);
    std::string out, err;
    nb.take("nboard 2", out, err);
    EXPECT_EQ(out, "set myname Kaltora Level one\n");
    out.clear();
    // Eight moves from the start, so 12 discs with Dark to move; the move sent at the end makes 13
    // and gives Light the turn.
    const std::string ggf =
        "(;GM[Othello]PC[NBoard]DT[2014-02-21 20:52:27 GMT]PB[./mEdax]PW[chris]RE[?]TI[15:00]"
        "TY[8]BO[8 ---------------------------O*------*O--------------------------- *]B[F5]"
        "W[F6]B[D3]W[C5]B[E6]W[F7]B[E7]W[F4];)";
    nb.take("set game " + ggf, out, err);
    nb.take("set depth 4", out, err);
    nb.take("ping 1", out, err);
    // An unknown command is passed over without an error and without output.
    nb.take("some command of a later version", out, err);
    EXPECT_EQ(err, "");
    // Depth 4 gives level 7 - 4 = 3, and the new name is announced at once. Loading the game
    // prints nothing.
    EXPECT_EQ(out, "set myname Kaltora Level three\npong 1\n");
    std::string by_nboard = position_text(record);
    engine_snapshot before = engine_snapshot::take(record);
    out.clear();
    nb.take("hint 3", out, err);
    EXPECT_EQ(first_difference(engine_snapshot::take(record), before), "");
    // The reply as the window's computer would choose it, on a record of the same moves.
    rev_board same = quiet_record();
    session_game other(same);
    // The second game uses the same engine state as the first, so it starts from a reset with the
    // same seed. `before` keeps the first game for later.
    reset_engine_state();
    seed_fixed = true;
    fixed_seed = 1;
    other.new_game();
    gtp_session by_gtp(other);
    for (const char* m : {"b f5", "w f6", "b d3", "w c5", "b e6", "w f7", "b e7", "w f4"})
        ASSERT_EQ(by_gtp.answer(std::string("play ") + m), "=\n\n");
    EXPECT_EQ(position_text(same), by_nboard);
    move_choice expected = choose_move(same, 3);
    reset_engine_state();
    // Brings back the state from before the hint, so that `go` searches from where the first game
    // stood and not from what the second one left.
    before.restore(record);
    out.clear();
    nb.take("go", out, err);
    std::string move = vertex_name(expected.square);
    EXPECT_EQ(out.find("status Kaltora Level three is thinking\n"), 0u) << out;
    EXPECT_NE(out.find("\n=== " + move + "/"), std::string::npos) << out;
    EXPECT_NE(out.find("status Kaltora Level three is waiting\n"), std::string::npos) << out;
    out.clear();
    // The evaluation and time after the vertex are accepted and do not hinder the move.
    nb.take("move " + move + "/1.5/0.3", out, err);
    EXPECT_EQ(out, "");
    EXPECT_EQ(record.discs, 13);
    EXPECT_EQ(record.side, LIGHT);
}

namespace {

// A record whose next go changed with the state an earlier go left (A1, then E8).
const char* const ASKED_TWICE =
    "(;GM[Othello]PC[x]PB[a]PW[b]RE[?]TI[0:00//0:00]TY[8]BO[8 ---------------------------O*---"
    "---*O--------------------------- *]B[D3]W[C3]B[F5]W[E3]B[D2]W[C5]B[F3]W[D1]B[C4]W[F4]B[G4]"
    "W[F6]B[D6]W[D7]B[B5]W[E6]B[F7]W[B6]B[B3]W[G7]B[C1]W[B1]B[H7]W[F8]B[E7]W[G6]B[B7]W[G8]B[H5]"
    "W[G2]B[G3]W[B4]B[G1]W[E2]B[A4]W[C2]B[B2]W[G5]B[D8]W[H3]B[F2]W[C6]B[C7];)";

std::string answer_of(const std::string& out) {
    size_t at = out.find("=== ");
    return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

}  // namespace

TEST_F(protocol, NboardGoAndHintAskedAgainAnswerAlike) {
    nboard_session nb(game);
    std::string out, err;
    nb.take("set depth 5", out, err);
    nb.take(std::string("set game ") + ASKED_TWICE, out, err);
    ASSERT_EQ(err, "");
    engine_snapshot asked = engine_snapshot::take(record);
    std::vector<session_move> history = game.history;
    // What the window's computer plays here, and the state its move leaves.
    move_choice window = game.computer_move();
    engine_snapshot by_window = engine_snapshot::take(record);
    std::vector<session_move> window_history = game.history;
    asked.restore(record);
    game.history = history;

    std::string answers[3], hints[2];
    for (int k = 0; k < 3; k++) {
        out.clear();
        nb.take("go", out, err);
        answers[k] = answer_of(out);
        EXPECT_EQ(first_difference(engine_snapshot::take(record), asked), "") << "go " << k;
        if (k < 2) {
            out.clear();
            nb.take("hint 3", out, err);
            hints[k] = out;
            EXPECT_EQ(first_difference(engine_snapshot::take(record), asked), "") << "hint " << k;
        }
    }
    EXPECT_EQ(answers[0].substr(0, 6), "=== " + vertex_name(window.square));
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[2], answers[0]);
    EXPECT_EQ(hints[1], hints[0]);
    EXPECT_NE(hints[0].find("search "), std::string::npos) << hints[0];
    // The answer played as a move: the game the window's computer move leaves.
    nb.take("move " + vertex_name(window.square), out, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(first_difference(engine_snapshot::take(record), by_window), "");
    ASSERT_EQ(game.history.size(), window_history.size());
    EXPECT_EQ(game.history.back().square, window_history.back().square);

    // Another move than the answer is a person's move on the game as it was asked.
    asked.restore(record);
    game.history = history;
    int32_t legal[64];
    ASSERT_GT(list_moves(record, legal), 1);
    int32_t other = legal[0] == window.square ? legal[1] : legal[0];
    game.person_move(other);
    engine_snapshot by_person = engine_snapshot::take(record);
    asked.restore(record);
    game.history = history;
    nboard_session told_anew(game);
    told_anew.take(std::string("set game ") + ASKED_TWICE, out, err);  // the game as it stands
    told_anew.take("go", out, err);
    told_anew.take("move " + vertex_name(other), out, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(first_difference(engine_snapshot::take(record), by_person), "");
}

// In the random opening go chooses without drawing from the random sequence, which only the
// move that plays its answer draws from, as the window's computer does.
TEST_F(protocol, NboardGoInTheRandomOpeningDrawsNothing) {
    const std::string after_f5 = "set game (;GM[Othello]BO[8 " + std::string(27, '-') +
                                 "O*------*O" + std::string(27, '-') + " *]B[F5];)";
    std::string out, err;
    auto fresh_game = [&]() {
        reset_engine_state();
        seed_fixed = true;
        fixed_seed = 5;
        game.new_game();
    };
    // The window: the computer's random reply to f5, and where the sequence then stands.
    fresh_game();
    nboard_session(game).take(after_f5, out, err);
    engine_snapshot asked = engine_snapshot::take(record);
    int untouched = next_random();
    fresh_game();
    nboard_session(game).take(after_f5, out, err);
    move_choice window = game.computer_move();
    engine_snapshot by_window = engine_snapshot::take(record);
    int after_window = next_random();
    ASSERT_EQ(window.mode, 0);  // a random move

    // go, asked twice, answers the window's move and draws nothing.
    fresh_game();
    nboard_session asking(game);
    asking.take(after_f5, out, err);
    std::string answers[2];
    for (std::string& a : answers) {
        out.clear();
        asking.take("go", out, err);
        a = answer_of(out);
    }
    EXPECT_EQ(answers[0].substr(0, 6), "=== " + vertex_name(window.square));
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(first_difference(engine_snapshot::take(record), asked), "");
    EXPECT_EQ(next_random(), untouched);

    // The answer played: the window's game, and its one draw.
    fresh_game();
    nboard_session playing(game);
    playing.take(after_f5, out, err);
    playing.take("go", out, err);
    playing.take("move " + vertex_name(window.square), out, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(first_difference(engine_snapshot::take(record), by_window), "");
    EXPECT_EQ(next_random(), after_window);
}

namespace {

// A record after which Black must pass, White to move again.
const std::string BLACK_MUST_PASS =
    "(;GM[Othello]PC[NBoard]BO[8 ---------------------------O*------*O-----------------------"
    "---- *]B[E6]W[F4]B[E3]W[D2]B[D3]W[E7]B[F2]W[C5]B[D6]W[G1]B[B4]W[C2]B[F5]W[G4]B[D1]W[A3]"
    "B[B5]W[B6]B[G5]W[F6]B[C4]W[F3]B[E8]W[H6]B[H4]W[D7]B[B1]W[H5]B[F7]W[F8]B[C7]W[B7]B[G2]W[C3]"
    "B[B3]W[B2]B[G8]W[C1]B[H3]W[E1]B[D8]W[A1]B[A4]W[G3]B[A2]W[C6]B[A6]W[A5]B[F1]W[A7]B[C8]W[H1]"
    "B[B8]W[H2]B[E2]W[G6]B[G7]W[A8]";

}  // namespace

// The same record gives the same game, the owed pass included, whatever the session was told
// before it.
TEST_F(protocol, NboardOwedPassFollowsTheRecord) {
    const std::string owed = "set game " + BLACK_MUST_PASS + ";)";
    const std::string given = "set game " + BLACK_MUST_PASS + "B[PA];)";
    struct {
        const char* name;
        std::vector<std::string> before;  // what the session was told first
    } roads[] = {
        {"a fresh session", {}},
        {"the pass sent, then the record again", {owed, "move PA"}},
        {"the pass in a record, then the record without it", {given}},
        {"a White move after the pass, taken back by the record", {given}},
    };
    struct outcome {
        std::string go, hints, move_pa_err, position;
        engine_snapshot state;
    };
    auto follow = [&](const std::vector<std::string>& before, bool white_moves) {
        reset_engine_state();
        game.new_game();
        nboard_session nb(game);
        std::string out, err;
        for (const std::string& l : before) nb.take(l, out, err);
        if (white_moves) {
            out.clear();
            nb.take("go", out, err);
            nb.take("move " + answer_of(out).substr(4, 2), out, err);
        }
        nb.take(owed, out, err);
        EXPECT_EQ(err, "");
        outcome o;
        o.state = engine_snapshot::take(record);
        o.position = position_text(record);
        out.clear();
        nb.take("go", out, err);
        o.go = answer_of(out);
        out.clear();
        nb.take("hint 3", out, err);
        o.hints = out;
        nb.take("move PA", out, err);
        o.move_pa_err = err;
        return o;
    };
    outcome fresh = follow({}, false);
    EXPECT_EQ(fresh.go, "=== PA");
    EXPECT_EQ(fresh.hints.find("search "), std::string::npos) << fresh.hints;
    EXPECT_EQ(fresh.move_pa_err, "");
    for (size_t k = 1; k < sizeof roads / sizeof roads[0]; k++) {
        SCOPED_TRACE(roads[k].name);
        outcome o = follow(roads[k].before, k == 3);
        EXPECT_EQ(o.go, fresh.go);
        EXPECT_EQ(o.hints, fresh.hints);
        EXPECT_EQ(o.move_pa_err, fresh.move_pa_err);
        EXPECT_EQ(o.position, fresh.position);
        // A game started anew keeps the order of squares the earlier one left, as in the window.
        if (k < 3) {
            EXPECT_EQ(first_difference(o.state, fresh.state), "");
        }
    }
}

// A pass is legal once, where the turn change makes it: a record that repeats it is no game.
TEST_F(protocol, NboardRefusesRepeatedPasses) {
    nboard_session nb(game);
    std::string out, err;
    nb.take("set game " + BLACK_MUST_PASS + "B[PA];)", out, err);
    ASSERT_EQ(err, "");
    engine_snapshot good = engine_snapshot::take(record);
    out.clear();
    nb.take("go", out, err);
    std::string white_move = answer_of(out);
    ASSERT_NE(white_move, "=== PA");
    for (const char* passes : {"B[PA]B[PA]", "B[PA]B[PA]B[PA]B[PA]", "B[PA]B[PA]W[H8]"}) {
        err.clear();
        nb.take("set game " + BLACK_MUST_PASS + passes + ";)", out, err);
        EXPECT_NE(err.find("set game refused, the last game kept: move 60 passes again"),
                  std::string::npos)
            << passes << ": " << err;
        EXPECT_EQ(first_difference(engine_snapshot::take(record), good), "") << passes;
        out.clear();
        nb.take("go", out, err);
        EXPECT_EQ(answer_of(out), white_move) << passes;
    }
    // The start position itself may owe a pass, given once.
    std::string start = ONLY_LIGHT_TAKES_H8;
    for (char& c : start) c = c == 'X' ? '*' : c;
    err.clear();
    nb.take("set game (;GM[Othello]BO[8 " + start + " *]B[PA];)", out, err);
    EXPECT_EQ(err, "");
    nb.take("set game (;GM[Othello]BO[8 " + start + " *]B[PA]B[PA];)", out, err);
    EXPECT_NE(err.find("move 2 passes again"), std::string::npos) << err;
}

// set depth D takes the level whose midgame search is nearest to D moves, for any number; a
// word that is no number is refused with a line.
TEST_F(protocol, NboardSetDepthForAnyNumber) {
    struct {
        const char* depth;
        const char* answer;  // "" refused
    } cases[] = {
        {"6", "Level one"},
        {"7", "Level one"},
        {"60", "Level one"},
        {"99999999999999999999999", "Level one"},
        {"5", "Level two"},
        {"+5", "Level two"},
        {"0005", "Level two"},
        {"4", "Level three"},
        {"1", "Level three"},
        {"0", "Level three"},
        {"-1", "Level three"},
        {"-99999999999999999999999", "Level three"},
        {"x", ""},
        {"", ""},
        {"5x", ""},
        {"-", ""},
        {"4.5", ""},
    };
    for (const auto& c : cases) {
        nboard_session nb(game);
        std::string out, err;
        nb.take("set depth 5", out, err);  // Level two, unless the case changes it
        out.clear();
        nb.take(std::string("set depth ") + c.depth, out, err);
        if (*c.answer) {
            EXPECT_EQ(out, std::string("set myname Kaltora ") + c.answer + "\n") << c.depth;
            EXPECT_EQ(err, "") << c.depth;
        } else {
            EXPECT_EQ(out, "") << c.depth;
            EXPECT_NE(err.find("set depth refused"), std::string::npos) << c.depth;
            EXPECT_EQ(game.level, 2) << c.depth;
        }
    }
}

TEST_F(protocol, NboardHintsAreLegalAndBestFirst) {
    nboard_session nb(game);
    std::string out, err;
    nb.take(
        "set game (;GM[Othello]BO[8 ---------------------------O*------*O-----------"
        "---------------- *]B[F5]W[D6]B[C3]W[D3]B[C4];)",
        out, err);
    nb.take("hint 20", out, err);
    // Room for 64 squares, then cut to the number of legal moves found. The hint asks for 20, more
    // than there are, so one line per legal move is expected.
    std::vector<int32_t> legal(64);
    legal.resize(list_moves(record, legal.data()));
    std::vector<std::string> lines;
    size_t at = 0;
    while ((at = out.find("search ", at)) != std::string::npos) {
        size_t end = out.find('\n', at);
        lines.push_back(out.substr(at, end - at));
        // Continues from the end of the line just read, so each search line is collected once.
        at = end;
    }
    ASSERT_EQ(lines.size(), legal.size()) << out;
    // Large enough for the first value to pass; from then on each value may equal the one before
    // it but not exceed it.
    int previous = 1 << 30;
    for (const std::string& l : lines) {
        // Two characters of the vertex and the closing zero, matching the width of 2 in the
        // format.
        char m[3] = {};
        int value = 0, zero = -1, depth = 0;
        ASSERT_EQ(std::sscanf(l.c_str(), "search %2s %d %d %d", m, &value, &zero, &depth), 4) << l;
        EXPECT_EQ(zero, 0);
        // The level is still one here, and 7 - 1 gives depth 6.
        EXPECT_EQ(depth, 6);
        EXPECT_TRUE(game.legal(parse_vertex(m))) << l;
        EXPECT_LE(value, previous) << l;
        previous = value;
    }
}

TEST_F(protocol, NboardRecordsRefusedOrContinued) {
    nboard_session nb(game);
    std::string out, err;
    const std::string start =
        "(;GM[Othello]BO[8 ---------------------------O*------*O--------------------------- *]";
    nb.take("set game " + start + "B[F5]W[F6]B[E6];)", out, err);
    ASSERT_EQ(err, "");
    // The game each refused record must leave in place, even when its first move was legal and a
    // later one was not.
    engine_snapshot good = engine_snapshot::take(record);
    struct {
        const char* record;
        const char* reason;
    } refused[] = {
        {"B[F5]W[A1];)", "move 2 A1 is not legal"},
        {"B[F5]B[E6];)", "move 2 is played out of turn"},
        {"B[F5]W[PA];)", "move 2 passes where a move is legal"},
        {"B[Z9];)", "move 'Z9' is no square"},
    };
    for (const auto& r : refused) {
        err.clear();
        nb.take("set game " + start + r.record, out, err);
        EXPECT_NE(err.find(r.reason), std::string::npos) << r.record << ": " << err;
        EXPECT_EQ(first_difference(engine_snapshot::take(record), good), "") << r.record;
    }
    // A board of the wrong size, no board at all, and a record cut off in the middle.
    for (const char* bad : {"(;GM[Othello]BO[10 ---];)", "(;GM[Othello];)", "(;BO[8 ---"}) {
        err.clear();
        nb.take(std::string("set game ") + bad, out, err);
        EXPECT_NE(err.find("set game refused, the last game kept"), std::string::npos) << bad;
        EXPECT_EQ(first_difference(engine_snapshot::take(record), good), "") << bad;
    }
    // A record that adds a move goes on from the game as it stands, as `move` would.
    err.clear();
    nb.take("move F4", out, err);
    engine_snapshot by_move = engine_snapshot::take(record);
    good.restore(record);
    // The snapshot does not bring back the session's history, so F4 is cut off by hand, leaving
    // the three moves F5, F6 and E6. Otherwise history and board would disagree when the longer
    // record is compared with the game.
    game.history.resize(3);
    nb.take("set game " + start + "B[F5]W[F6]B[E6]W[F4];)", out, err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(first_difference(engine_snapshot::take(record), by_move), "");
    // A different game starts anew; any start position may be given.
    nb.take("set game (;GM[Othello]BO[8 " + std::string(27, '-') + "O*------*O" +
                std::string(27, '-') + " O]W[F4];)",
            out, err);
    EXPECT_EQ(err, "");
    // The given board has Light to move: its F4 makes five discs and hands the turn to Dark.
    EXPECT_EQ(record.discs, 5);
    EXPECT_EQ(record.side, DARK);
}
