#include "nboard.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "board.h"
#include "choice.h"
#include "escape.h"
#include "position.h"
#include "search.h"
#include "search_root.h"
#include "state.h"

namespace {

// "F5", "f5/1.00/2.5" or "PA": the square, 0 for a pass, -1 if it is none.
int32_t move_square(const std::string& text) {
    std::string m = upper_ascii(text.substr(0, text.find('/')));
    if (m == "PA") return 0;
    if (m == "PASS") return -1;
    return parse_vertex(m) > 0 ? parse_vertex(m) : -1;
}

// Plays the record's moves from `first` on, as clicks; "" or why the record is no game.
std::string replay(session_game& g, const ggf_game& record, size_t first) {
    for (size_t k = first; k < record.moves.size(); k++) {
        const session_move& m = record.moves[k];
        std::string which = "move " + std::to_string(k + 1) + " ";
        if (m.square == 0) {
            if (!g.passed(m.side) || g.over()) return which + "passes where a move is legal";
            if (!g.pass_pending()) return which + "passes again";
            g.pass_taken();
            continue;
        }
        if (!g.to_move(m.side)) return which + "is played out of turn";
        if (!g.legal(m.square)) return which + vertex_name(m.square) + " is not legal";
        g.person_move(m.square);
    }
    return "";
}

// Sets up the record's start: the game's own start as Game -> New does, any other as given.
// For a check, `reseed` false leaves the random sequence alone.
std::string set_start(session_game& g, const ggf_game& record, bool reseed = true) {
    if (reseed && record.squares == START_SQUARES && record.side == 'X') {
        g.new_game();
        return "";
    }
    std::string error;
    g.start_from(record.squares + " " + record.side, error, reseed);
    return error;
}

// "" if the record is a legal game, else why not: played through on a copy of the session's
// game (its own history, the same record and arrays), which are then put back as they were,
// so no fork is needed and nothing is left.
std::string check_record(const session_game& g, const ggf_game& record) {
    engine_snapshot before = engine_snapshot::take(g.game);
    session_game trial = g;
    std::string error = set_start(trial, record, false);
    if (error.empty()) error = replay(trial, record, 0);
    before.restore(g.game);
    return error;
}

// One line per move, the best first: each move searched as the level would search the
// position, one ply less below it. The searches leave the state as they found it but for the
// order of the squares and the counters, which the caller puts back.
std::string hints(session_game& session, int count) {
    rev_board& g = session.game;
    search_plan plan = plan_for(session.level, 64 - g.discs);
    if (plan.mode == 0) plan = plan_for(session.level, 56);
    int32_t moves[64];
    int32_t n = list_moves(g, moves);
    std::vector<std::pair<int32_t, int32_t>> scored;  // value, square
    for (int32_t k = 0; k < n; k++) {
        g.make_move(moves[k]);
        int32_t value = -search_from_root(g, plan.mode, plan.depth - 1, -plan.beta, -plan.alpha);
        g.undo_move();
        scored.push_back({value, moves[k]});
    }
    // Stable: equal values keep the order of square_order, the search's own tie-break.
    for (size_t i = 1; i < scored.size(); i++)
        for (size_t j = i; j > 0 && scored[j].first > scored[j - 1].first; j--)
            std::swap(scored[j], scored[j - 1]);
    std::string depth = plan.mode == MODE_EXACT ? "100%"
                        : plan.mode == MODE_WLD ? "100%W"
                                                : std::to_string(plan.depth);
    std::string out;
    for (size_t k = 0; k < scored.size() && static_cast<int>(k) < count; k++)
        out += "search " + vertex_name(scored[k].second) + " " + std::to_string(scored[k].first) +
               " 0 " + depth + "\n";
    return out;
}

// What `go` answers, from the choice: the stats line and the move with its eval and time.
std::string go_lines(const move_choice& c) {
    char tail[64];
    if (c.mode == MODE_EXACT)
        std::snprintf(tail, sizeof tail, "/%d/%.3f", c.value, c.ms / 1000);
    else
        std::snprintf(tail, sizeof tail, "//%.3f", c.ms / 1000);
    char stats[64];
    std::snprintf(stats, sizeof stats, "nodestats %llu %.3f\n",
                  static_cast<unsigned long long>(c.nodes), c.ms / 1000);
    return stats + ("=== " + vertex_name(c.square) + tail + "\n");
}

struct random_job {
    session_game* game;
};

// The random opening's choice, made in a copy of the process so that the random sequence
// is not drawn from: the square, then go's lines.
std::string random_choice_in_child(void* data) {
    session_game& g = *static_cast<random_job*>(data)->game;
    move_choice c = choose_move(g.game, g.level);
    return std::to_string(c.square) + "\n" + go_lines(c);
}

// `set depth`'s argument: digits with an optional sign, however many, as a depth for
// level_for_depth (a long one cut to 64, a negative one -1); false for no number.
bool depth_of(const std::string& word, int32_t& depth) {
    size_t digits = word.size() > 0 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
    if (digits == word.size() || word.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    size_t first = word.find_first_not_of('0', digits);
    if (first == std::string::npos) {
        depth = 0;
    } else if (word[0] == '-') {
        depth = -1;
    } else {
        long value;
        depth = take_number(word.substr(first), 0, 64, value) ? static_cast<int32_t>(value) : 64;
    }
    return true;
}

}  // namespace

bool parse_ggf(const std::string& text, ggf_game& game, std::string& error) {
    game = ggf_game{};
    bool board_seen = false;
    for (size_t k = 0; k < text.size(); k++) {
        if (text[k] != '[') continue;
        size_t t = k;
        while (t > 0 && std::isupper(static_cast<unsigned char>(text[t - 1]))) t--;
        std::string tag = text.substr(t, k - t), value;
        size_t e = k + 1;
        for (; e < text.size() && text[e] != ']'; e++) {
            if (text[e] == '\\' && e + 1 < text.size()) e++;
            value += text[e];
        }
        if (e >= text.size()) {
            error = "tag " + tag + " is not closed";
            return false;
        }
        k = e;
        if (tag == "BO") {
            std::string cells;
            for (char c : value)
                if (!std::isspace(static_cast<unsigned char>(c))) cells += c;
            if (cells.size() < 1 || cells[0] != '8') {
                error = "board is not 8 by 8";
                return false;
            }
            cells.erase(0, 1);
            if (cells.size() != 65) {
                error = "board must be 64 squares and the side to move";
                return false;
            }
            for (size_t s = 0; s < 65; s++) {
                char c = cells[s];
                if (c != '*' && c != 'O' && (c != '-' || s == 64)) {
                    error = "board holds " + quoted(std::string(1, c));
                    return false;
                }
                cells[s] = c == '*' ? 'X' : c;
            }
            game.squares = cells.substr(0, 64);
            game.side = cells[64];
            board_seen = true;
        } else if (tag == "B" || tag == "W") {
            int32_t square = move_square(value);
            if (square < 0) {
                error = "move " + quoted(value) + " is no square";
                return false;
            }
            game.moves.push_back({tag == "B" ? DARK : LIGHT, square});
        }
    }
    if (!board_seen) error = "no board (BO) in the record";
    return board_seen;
}

nboard_session::nboard_session(session_game& played)
    : game(played), history_start(std::string(START_SQUARES) + 'X') {}

std::string nboard_session::me() const {
    return game.strong ? "Kaltora Strong" : std::string("Kaltora ") + level_name(game.level);
}

namespace {

std::string discs(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value) / strong::SCALE);
    return text;
}

// go for the strong player: the search's figures, then the move with its value in discs and
// its time. The search leaves the game as it found it.
std::string strong_go(session_game& g, const std::string& me) {
    strong::choice c = g.strong_choice();
    move_choice m = as_move_choice(c);
    char line[160];
    std::snprintf(line, sizeof line, "nodestats %llu %.3f\n",
                  static_cast<unsigned long long>(c.nodes), c.ms / 1000);
    std::string out = line;
    std::string depth = c.how == strong::mode::exact ? "100%"
                        : c.how == strong::mode::wld ? "100%W"
                                                     : std::to_string(c.depth);
    out += "status " + me + ": depth " + depth + " value " + discs(c.value) + " nodes " +
           std::to_string(c.nodes) + "\n";
    std::snprintf(line, sizeof line, "/%s/%.3f", discs(c.value).c_str(), c.ms / 1000);
    return out + "=== " + vertex_name(m.square) + line + "\n";
}

// hint for the strong player: every move valued within one move's time, the best `count`.
std::string strong_hints(session_game& g, int count) {
    strong::limits l;
    l.move_ms = g.clock_of(g.game.side).budget_ms(64 - g.game.discs);
    l.depth = g.strong_depth;
    auto start = std::chrono::steady_clock::now();
    std::vector<strong::scored_move> moves = g.strong->hints(strong_position(g.game), l);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::string out;
    for (size_t k = 0; k < moves.size() && static_cast<int>(k) < count; k++) {
        const strong::scored_move& m = moves[k];
        out += "search " + vertex_name(strong::board_index_of_bit(m.move)) + " " + discs(m.value) +
               " 0 " + (m.exact ? "100%" : std::to_string(m.depth)) + "\n";
    }
    char line[64];
    std::snprintf(line, sizeof line, "nodestats %llu %.3f\n",
                  static_cast<unsigned long long>(g.strong->nodes()), s);
    return out + line;
}

}  // namespace

void nboard_session::set_game(const std::string& ggf, std::string& err) {
    ggf_game record;
    std::string error;
    if (!parse_ggf(ggf, record, error)) {
        err += "kaltora-engine: set game refused, the last game kept: " + error + "\n";
        return;
    }
    std::string found = check_record(game, record);
    if (!found.empty()) {
        err += "kaltora-engine: set game refused, the last game kept: " + found + "\n";
        return;
    }
    // The same game with moves added: those moves only, so the game goes on as the window's
    // would; anything else starts it anew.
    std::vector<session_move> played;
    for (const session_move& m : game.history)
        if (m.square != 0) played.push_back(m);
    size_t k = 0, real = 0;
    bool same_start = history_start == record.squares + record.side;
    for (; same_start && k < record.moves.size() && real < played.size(); k++) {
        const session_move& m = record.moves[k];
        if (m.square == 0) continue;
        if (m.side != played[real].side || m.square != played[real].square) break;
        real++;
    }
    if (!same_start || real < played.size()) {
        set_start(game, record);
        history_start = record.squares + record.side;
        k = 0;
    } else {
        // Whether a pass is owed follows from the record alone, not from what the session
        // was told before: the record goes on from its last real move as it stands here.
        game.pass_owed_again();
    }
    replay(game, record, k);
}

bool nboard_session::go_still_holds() const {
    if (!last_go.held || last_go.level != game.level || last_go.pass_owed != game.pass_pending() ||
        last_go.history.size() != game.history.size())
        return false;
    for (size_t k = 0; k < game.history.size(); k++)
        if (last_go.history[k].side != game.history[k].side ||
            last_go.history[k].square != game.history[k].square)
            return false;
    return first_difference(engine_snapshot::take(game.game), last_go.before) == "";
}

std::string nboard_session::go() {
    if (go_still_holds()) return last_go.lines;
    last_go.held = false;
    last_go.before = engine_snapshot::take(game.game);
    last_go.history = game.history;
    last_go.level = game.level;
    last_go.pass_owed = game.pass_pending();
    // The random opening draws from the random sequence, which no snapshot holds: it chooses
    // in a copy of the process, and the move that plays its answer draws as the window does.
    // Without a copy it chooses here, and that draw stands for the move's.
    std::string text;
    random_job job{&game};
    if (plan_for(game.level, 64 - game.game.discs).mode == 0 &&
        in_child(random_choice_in_child, &job, text) && text.find('\n') != std::string::npos) {
        last_go.square = std::atoi(text.c_str());
        last_go.lines = text.substr(text.find('\n') + 1);
        last_go.searched = false;
    } else {
        // A search leaves the order of the squares changed; the state it leaves is kept for
        // the move that plays its answer, and the game is put back as it was.
        move_choice c = choose_move(game.game, game.level);
        last_go.after = engine_snapshot::take(game.game);
        last_go.before.restore(game.game);
        last_go.square = c.square;
        last_go.lines = go_lines(c);
        last_go.searched = true;
    }
    last_go.held = true;
    return last_go.lines;
}

void nboard_session::move(const std::string& text, std::string& err) {
    int32_t square = move_square(text);
    if (square > 0 && square == last_go.square && go_still_holds()) {
        // The answer to the last go, played as the window's computer plays its choice.
        last_go.held = false;
        if (last_go.searched) {
            last_go.after.restore(game.game);
            game.person_move(square);
        } else {
            game.computer_move();
        }
        return;
    }
    if (square == 0) {
        if (game.pass_pending()) {
            game.pass_taken();
            return;
        }
        if (!game.over()) err += "kaltora-engine: move PA refused: the side to move can move\n";
        return;
    }
    if (square < 0 || !game.legal(square)) {
        err += "kaltora-engine: move " + quoted(text) + " refused: not a legal move\n";
        return;
    }
    game.person_move(square);
}

void nboard_session::respond(const std::string& line, bool too_long, std::string& out,
                             std::string& err) {
    if (too_long)
        err = "kaltora-engine: a line too long ignored\n";
    else
        take(line, out, err);
}

void nboard_session::take(const std::string& line, std::string& out, std::string& err) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    if (command == "nboard") {
        in >> version;
        out += "set myname " + me() + "\n";
    } else if (command == "set") {
        std::string what;
        in >> what;
        if (what == "depth") {
            std::string word;
            in >> word;
            int32_t depth;
            if (depth_of(word, depth)) {
                if (game.strong)
                    game.strong_depth = std::max(1, std::min(depth, 60));
                else
                    game.level = level_for_depth(depth);
                out += "set myname " + me() + "\n";
            } else {
                err += "kaltora-engine: set depth refused: " + quoted(word) +
                       " is no number of moves\n";
            }
        } else if (what == "game") {
            std::string rest;
            std::getline(in, rest);
            set_game(rest, err);
        }
    } else if (command == "move") {
        std::string m;
        if (in >> m) move(m, err);
    } else if (version == 1 && move_square(command) >= 0) {
        move(command, err);  // the first version sends a bare move
    } else if (command == "go") {
        out += "status " + me() + " is thinking\n";
        out += game.pass_pending() || game.over() ? "=== PA\n"
               : game.strong                      ? strong_go(game, me())
                                                  : go();
        out += "status " + me() + " is waiting\n";
    } else if (command == "hint") {
        long count = 1;
        in >> count;
        out += "status " + me() + " is thinking\n";
        if (game.strong && !game.pass_pending() && !game.over() && count > 0) {
            out += strong_hints(game, static_cast<int>(std::min(count, 64L)));
        } else if (!game.pass_pending() && !game.over() && count > 0) {
            engine_snapshot before = engine_snapshot::take(game.game);
            out += hints(game, static_cast<int>(std::min(count, 64L)));
            before.restore(game.game);
        }
        out += "status " + me() + " is waiting\n";
    } else if (command == "ping") {
        std::string n;
        in >> n;
        if (!n.empty() && n.size() <= 18 && n.find_first_not_of("0123456789") == std::string::npos)
            out += "pong " + n + "\n";
    } else if (command == "learn") {
        out += "status " + me() + " is learning\nlearned\n";
    } else if (command == "quit") {
        quit = true;
    }
}
