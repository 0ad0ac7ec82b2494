// The Go Text Protocol, version 2, as Othello programs speak it.
#pragma once
#include <string>

#include "session_game.h"

class gtp_session {
public:
    explicit gtp_session(session_game& played) : game(played) {}

    // The answer to one line of input as read (its end removed), with the empty line that ends
    // it; empty for a line the protocol skips (blank, or a comment alone). `too_long` says the
    // line was cut, which is refused.
    std::string answer(const std::string& line, bool too_long = false);
    bool quit = false;  // `quit` was answered

private:
    session_game& game;
    std::string run(const std::string& command, const std::vector<std::string>& args, bool& ok);
    std::string choose(int32_t side, bool keep, bool& ok);
};
