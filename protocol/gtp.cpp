/*
 * Answers Go Text Protocol commands for an Othello game, one input line at a time. A line is
 * cleaned and split into words, an optional numeric id is taken off, and the command is carried
 * out on the session's game; its text and success flag then become a framed reply. Move generation
 * and the strong player's clock have handlers of their own, and the other commands are dealt with
 * in the dispatcher. The session's game is the state they share, so each reply depends on the
 * commands before it.
 */
#include "gtp.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "board.h"
#include "escape.h"
#include "position.h"

namespace {

// Both known_command and list_commands answer from this table, not from the branches of run, so a
// command added there must be added here too.
const char* const COMMANDS[] = {
    "protocol_version", "name",       "version",     "known_command",
    "list_commands",    "list_games", "set_game",    "boardsize",
    "clear_board",      "komi",       "play",        "genmove",
    "reg_genmove",      "undo",       "final_score", "showboard",
    "time_settings",    "time_left",  "quit",
};

bool known(const std::string& name) {
    for (const char* c : COMMANDS)
        if (name == c) return true;
    return false;
}

// The first steps of GTP's input handling: controls other than tab dropped, a comment cut
// off, tabs made spaces; then the words.
std::vector<std::string> words_of(const std::string& line) {
    std::string clean;
    for (char c : line) {
        // Unsigned, so that bytes of 128 and more pass the control test below instead of comparing
        // as negative.
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '#') break;
        if (c == '\t')
            clean += ' ';
        else if (u >= 32 && u != 127)
            clean += c;
    }
    std::vector<std::string> words;
    size_t k = 0;
    while (k < clean.size()) {
        while (k < clean.size() && clean[k] == ' ') k++;
        size_t start = k;
        while (k < clean.size() && clean[k] != ' ') k++;
        // Trailing spaces leave an empty stretch at the end, which is not a word.
        if (k > start) words.push_back(clean.substr(start, k - start));
    }
    return words;
}

// An empty string is refused, so callers need no separate test for it.
bool all_digits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// Has the plain function shape that in_child takes, with the game passed as an untyped pointer;
// only the vertex name goes back to choose.
std::string choice_in_child(void* game) {
    return vertex_name(static_cast<session_game*>(game)->computer_move().square);
}

// A number of seconds or stones as GTP writes them: digits, perhaps with a fraction.
bool seconds_of(const std::string& word, double& value) {
    // No sign or exponent is let through, so the value is never negative. "5." and ".5" pass, a
    // lone point does not, and `value` is left alone on failure.
    if (word.empty() || word.size() > 12 ||
        word.find_first_not_of("0123456789.") != std::string::npos ||
        word.find('.') != word.rfind('.') || word == ".")
        return false;
    value = std::atof(word.c_str());
    return true;
}

}  // namespace

// time_settings MAIN BYO STONES and time_left COLOUR TIME STONES, for the strong player's
// clock of each side.
std::string gtp_session::clock(const std::string& command, const std::vector<std::string>& args,
                               bool& ok) {
    ok = false;
    double a, b;
    if (command == "time_settings") {
        double c;
        // The stones must be whole, and nine digits at most keep them within an int; seconds_of
        // then serves merely to convert them.
        if (args.size() != 3 || !seconds_of(args[0], a) || !seconds_of(args[1], b) ||
            !all_digits(args[2]) || args[2].size() > 9 || !seconds_of(args[2], c))
            return "syntax error: time_settings takes main time, byo-yomi time and stones";
        // The settings apply to both sides' clocks, whereas time_left below touches just the one
        // named.
        for (strong::game_clock& k : game.clocks) k.settings(a, b, static_cast<int>(c));
    } else {
        // The count is tested before args[0] is read, and 0 stands for both a wrong count and an
        // unknown colour.
        int32_t side = args.size() == 3 ? parse_colour(args[0]) : 0;
        if (side == 0 || !seconds_of(args[1], a) || !all_digits(args[2]) || args[2].size() > 9 ||
            !seconds_of(args[2], b))
            return "syntax error: time_left takes a colour, the time and the stones left";
        game.clock_of(side).left(a, static_cast<int>(b));
    }
    ok = true;
    return "";
}

std::string gtp_session::answer(const std::string& line, bool too_long) {
    std::vector<std::string> words = words_of(line);
    // A blank or comment-only line gets no reply at all, but an overlong one is still answered
    // with an error.
    if (words.empty() && !too_long) return "";
    std::string id;
    if (!words.empty() && all_digits(words[0])) {
        // Kept as text, so the reply repeats the id exactly, leading zeros included, whatever its
        // length.
        id = words[0];
        words.erase(words.begin());
    }
    bool ok = false;
    std::string text;
    if (too_long)
        text = "line too long";
    else if (words.empty())
        text = "missing command";
    else {
        std::string command = words[0];
        words.erase(words.begin());
        text = run(command, words, ok);
    }
    std::string sign = (ok ? "=" : "?") + id;
    // Text that starts with a newline, as showboard's does, follows the sign directly. Otherwise a
    // space comes between: "7 name" is answered "=7 Kaltora", and an empty text leaves just "=7".
    if (!text.empty() && text[0] == '\n') return sign + text + "\n\n";
    return sign + (text.empty() ? "" : " " + text) + "\n\n";
}

// Serves genmove with `keep` set, where the move is played in the game, and reg_genmove without
// it, where the move is only reported. The side must be the one to move or one that passes;
// otherwise the request is refused.
std::string gtp_session::choose(int32_t side, bool keep, bool& ok) {
    ok = true;
    if (game.to_move(side)) {
        if (keep) return vertex_name(game.computer_move().square);
        // The strong player's search leaves the game as it found it.
        if (game.strong) return vertex_name(as_move_choice(game.strong_choice(false)).square);
        std::string move;
        // Without the strong player, the choice is made by computer_move, the same call that plays
        // a move for genmove, so it is run through in_child and just the name of the move is used
        // here.
        if (in_child(choice_in_child, &game, move)) return move;
        ok = false;
        return "cannot search now";
    }
    if (game.passed(side)) return "pass";
    ok = false;
    return "illegal move";
}

std::string gtp_session::run(const std::string& command, const std::vector<std::string>& args,
                             bool& ok) {
    // Success is assumed, so each failing branch must clear the flag before it returns.
    ok = true;
    if (command == "protocol_version") return "2";
    if (command == "name") return "Kaltora";
    if (command == "version") return KALTORA_VERSION;
    if (command == "list_commands") {
        std::string all;
        for (const char* c : COMMANDS) all += (all.empty() ? "" : "\n") + std::string(c);
        return all;
    }
    if (command == "known_command") {
        if (args.size() == 1) return known(args[0]) ? "true" : "false";
        ok = false;
        return "syntax error: known_command takes a command name";
    }
    if (command == "list_games") return "Othello";
    if (command == "set_game") {
        if (args.size() != 1 || lower_ascii(args[0]) != "othello") {
            ok = false;
            return "unsupported game";
        }
        return "";
    }
    if (command == "boardsize") {
        if (args.size() != 1 || !all_digits(args[0])) {
            ok = false;
            return "syntax error: boardsize takes a number";
        }
        // Leading zeros are skipped and the rest compared as text, so "008" is accepted and a
        // number of any length cannot overflow. All zeros leave nothing to compare and are
        // refused.
        size_t first = args[0].find_first_not_of('0');
        if (first == std::string::npos || args[0].substr(first) != "8") {
            ok = false;
            return "unacceptable size";
        }
        // Accepting the size also starts a new game, just as clear_board does.
        game.new_game();
        return "";
    }
    if (command == "clear_board") {
        game.new_game();
        return "";
    }
    // No clock and no komi change a level's search, but a client may insist on sending them.
    if (game.strong && (command == "time_settings" || command == "time_left"))
        return clock(command, args, ok);
    // The clock commands get here only when the strong player is off, and their arguments are then
    // not looked at.
    if (command == "komi" || command == "time_settings" || command == "time_left") return "";
    if (command == "quit") {
        // Only raises the flag; the command still gets its normal success reply from answer.
        quit = true;
        return "";
    }
    if (command == "showboard") {
        std::string to_move = game.over()              ? "game over"
                              : game.game.side == DARK ? "black to move"
                                                       : "white to move";
        // The leading newline makes answer start the picture on a line of its own.
        return "\n" + board_picture() + "\n" + to_move;
    }
    if (command == "final_score") {
        if (!game.over()) {
            ok = false;
            return "cannot score";
        }
        // Othello's rules give the empty squares to the winner.
        int32_t dark = game.game.dark_count, light = game.game.light_count;
        int32_t empties = 64 - dark - light;
        // With 40 dark, 20 light and 4 empty squares this gives 40 + 4 - 20, so "B+24". On a tie
        // the empty squares go to nobody.
        if (dark > light) return "B+" + std::to_string(dark + empties - light);
        if (light > dark) return "W+" + std::to_string(light + empties - dark);
        return "0";
    }
    if (command == "undo") {
        if (game.undo()) return "";
        ok = false;
        return "cannot undo";
    }
    if (command == "genmove" || command == "reg_genmove") {
        int32_t side = args.size() == 1 ? parse_colour(args[0]) : 0;
        if (side == 0) {
            ok = false;
            return args.size() == 1 ? "syntax error: invalid colour " + quoted(args[0])
                                    : "syntax error: " + command + " takes a colour";
        }
        return choose(side, command == "genmove", ok);
    }
    if (command == "play") {
        int32_t side = args.size() == 2 ? parse_colour(args[0]) : 0;
        int32_t square = args.size() == 2 ? parse_vertex(args[1]) : -1;
        // Cleared for all the checks that follow and set again only once the move or pass has been
        // accepted.
        ok = false;
        if (args.size() != 2) return "syntax error: play takes a colour and a vertex";
        if (side == 0) return "syntax error: invalid colour " + quoted(args[0]);
        if (square < 0) return "syntax error: invalid vertex " + quoted(args[1]);
        // Square 0 is a pass, and negative values mean the vertex could not be read. A pass is
        // accepted only if the game agrees that this side passes.
        if (square == 0) {
            if (!game.passed(side)) return "illegal move";
        } else {
            // Both tests must hold before person_move changes the game, so a refused move leaves
            // the position alone.
            if (!game.to_move(side) || !game.legal(square)) return "illegal move";
            game.person_move(square);
        }
        ok = true;
        return "";
    }
    ok = false;
    return "unknown command";
}
