// The line protocol of the NBoard board program: the engine answers `go` with the move it
// would play, and the board program sends every move back, the engine's own included.
#pragma once
#include <string>
#include <vector>

#include "session.h"
#include "session_game.h"
#include "state.h"

class nboard_session : public protocol_session {
public:
    explicit nboard_session(session_game& played);

    size_t longest_line() const override { return 1 << 16; }  // a game record many times over
    void respond(const std::string& line, bool too_long, std::string& out,
                 std::string& err) override;

    // What one line of input makes the engine write to stdout and to stderr. Lines it does
    // not understand are ignored, as the protocol asks.
    void take(const std::string& line, std::string& out, std::string& err);

private:
    session_game& game;
    int version = 0;
    std::string history_start;  // the start of the game as a record's squares and side
    // The last `go`'s answer and the game it was asked on, so that the same question gets
    // the same answer and the move that plays it leaves what the window's computer would.
    struct {
        bool held = false;
        engine_snapshot before;  // the state it was asked in
        std::vector<session_move> history;
        int32_t level = 0;
        bool pass_owed = false;
        int32_t square = -1;
        std::string lines;      // its answer but for the status lines
        bool searched = false;  // chosen here; `after` holds the state the search left
        engine_snapshot after;
    } last_go;
    std::string me() const;       // "Kaltora Level one" and so on
    bool go_still_holds() const;  // the game is the one the last go was asked on
    std::string go();
    void set_game(const std::string& ggf, std::string& err);
    void move(const std::string& text, std::string& err);
};

// A GGF game record as the protocol sends it: the start (64 squares of * O -, the side to
// move * or O) and every move, 0 for a pass. False with a reason if it is not one.
struct ggf_game {
    std::string squares;  // 64 characters, a1 b1 .. h8, in the engine tool's X O - syntax
    char side = 'X';
    std::vector<session_move> moves;
};
bool parse_ggf(const std::string& text, ggf_game& game, std::string& error);
