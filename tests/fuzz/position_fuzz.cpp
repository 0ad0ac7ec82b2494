// Fuzzes the engine tool's position parser: arguments separated by newlines in the input.
// Every input is either set up soundly or refused with a one-line reason.
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "board.h"
#include "position.h"
#include "state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static rev_board game;
    reset_engine_state();
    game.dark_level = game.light_level = 0;
    std::vector<std::string> args(1);
    for (size_t k = 0; k < size; k++) {
        if (data[k] == '\n')
            args.emplace_back();
        else
            args.back() += char(data[k]);
    }
    std::string error;
    if (!take_position(game, args, error)) {
        // One short line a terminal shows as it is: the argument's echo is escaped and cut.
        // The C library's own decoder judges the UTF-8.
        static bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
        if (error.empty() || error.size() > 200) std::abort();
        if (utf8 && std::mbstowcs(nullptr, error.c_str(), 0) == static_cast<size_t>(-1))
            std::abort();
        for (char c : error)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        return 0;
    }
    // An accepted position is a sound engine state the rules can work on.
    std::string fault = engine_check(game, CHECK_CELLS);
    if (!fault.empty()) {
        std::fprintf(stderr, "accepted but unsound: %s\n", fault.c_str());
        std::abort();
    }
    if (perft(game, 2) > 64 * 64) std::abort();
    return 0;
}
