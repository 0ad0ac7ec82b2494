// The line protocol of the NBoard board program: the engine answers `go` with the move it
// would play, and the board program sends every move back, the engine's own included.
#pragma once
#include <string>
#include <vector>

#include "session.h"
#include "session_game.h"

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
    std::string me() const;     // "Kaltora Level one" and so on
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
