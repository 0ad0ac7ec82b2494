/*
 * Runs one Othello game for a protocol session and keeps its move history in step with the board.
 * A person's click and the computer's choice both end in the same turn change, which adds any
 * forced pass to the history after the move that caused it. The computer's move comes either from
 * the level search, whose choice is caught through a hook, or from the strong player, whose
 * position and answer are translated here. The disc layout and the order of moves live in arrays
 * shared with the engine, not in the session.
 */
#include "session_game.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "board.h"
#include "child_process.h"
#include "position.h"
#include "search.h"

namespace {

// The hook on_choice is a plain function pointer and can carry no context, so the choice is handed
// over through this variable.
move_choice last_choice;
void keep_choice(const move_choice& c) { last_choice = c; }

}  // namespace

void session_game::new_game() {
    game.dark_level = game.light_level = 0;  // the session asks for each computer move
    history.clear();
    pass_owed = false;
    game.new_game();
}

bool session_game::start_from(const std::string& position, std::string& error, bool reseed) {
    if (!set_position(game, position, error, reseed)) return false;
    history.clear();
    turn_change();
    return true;
}

// A pass shows as next_turn changing the side while the game still runs: if Light was to move and
// Dark is afterwards, {LIGHT, 0} is recorded. A game that ends here records no pass.
void session_game::turn_change() {
    int32_t to_move = game.side;
    game.next_turn();
    pass_owed = game.running && game.side != to_move;
    if (pass_owed) history.push_back({to_move, 0});
}

bool session_game::over() const { return game.running == 0; }

bool session_game::to_move(int32_t side) const { return game.running && game.side == side; }

bool session_game::passed(int32_t side) const {
    if (over()) return true;
    return !history.empty() && history.back().side == side && history.back().square == 0;
}

// Counted on a copy, so that changing the side does not disturb the game's own turn.
int32_t session_game::moves_of(int32_t side) const {
    rev_board probe = game;
    probe.side = side;
    return probe.count_moves();
}

bool session_game::legal(int32_t square) const {
    return game.running && square > 0 && !on_frame(square) &&
           game.is_legal_move(column_of(square), row_of(square), game.side);
}

// Needs the disc count as it stands after the move: the first move from four discs makes five, and
// its square is entry 4 of square_order. The move is recorded before the turn change so that a
// pass follows it.
void session_game::after_move(int32_t mover) {
    history.push_back({mover, square_order[game.discs - 1]});
    turn_change();
}

void session_game::person_move(int32_t square) {
    int32_t mover = game.side;
    game.play(column_of(square), row_of(square));
    after_move(mover);
}

strong::game_clock& session_game::clock_of(int32_t side) { return clocks[side == LIGHT ? 1 : 0]; }

strong::choice session_game::strong_choice(bool on_the_clock) {
    strong::game_clock& clock = clock_of(game.side);
    strong::limits l;
    l.move_ms = clock.budget_ms(64 - game.discs);
    l.depth = strong_depth;
    strong::choice c = strong->choose(strong_position(game), l);
    if (on_the_clock) clock.spent(c.ms);
    return c;
}

move_choice as_move_choice(const strong::choice& c) {
    move_choice m;
    m.square = c.move == solver::PASS      ? 0
               : c.move == solver::NO_MOVE ? -1
                                           : strong::board_index_of_bit(c.move);
    m.mode = c.how == strong::mode::exact ? MODE_EXACT
             : c.how == strong::mode::wld ? MODE_WLD
                                          : MODE_MIDGAME;
    m.depth = c.depth;
    m.value = c.value / strong::SCALE;
    m.nodes = c.nodes;
    m.ms = c.ms;
    return m;
}

// The discs come from the shared board array and only the side from `record`, so `record` must be
// the game now on that board.
solver::position strong_position(const rev_board& record) {
    solver::position pos;
    uint64_t dark = 0, light = 0;
    for (int b = 0; b < 64; b++) {
        int32_t v = board[strong::board_index_of_bit(b)];
        if (v == DARK) dark |= uint64_t(1) << b;
        if (v == LIGHT) light |= uint64_t(1) << b;
    }
    pos.dark_to_move = record.side != LIGHT;
    pos.player = pos.dark_to_move ? dark : light;
    pos.opponent = pos.dark_to_move ? light : dark;
    return pos;
}

move_choice session_game::computer_move() {
    int32_t mover = game.side, before = game.discs;
    if (strong) {
        move_choice c = as_move_choice(strong_choice());
        if (c.square > 0) person_move(c.square);
        return c;
    }
    void (*kept)(const move_choice&) = on_choice;
    on_choice = keep_choice;
    game.computer_move(level);
    on_choice = kept;
    // A move adds a disc; an unchanged count means none was played, so nothing is recorded.
    if (game.discs > before) after_move(mover);
    return last_choice;
}

bool session_game::undo() {
    // Passes at the end go with the move before them: a move and then a pass leaves k at 1, and
    // the history is cut to nothing.
    size_t k = history.size();
    while (k > 0 && history[k - 1].square == 0) k--;
    if (k == 0) return false;
    history.resize(k - 1);
    pass_owed = false;
    game.undo_move();
    game.running = 1;
    game.sync_cells();
    return true;
}

bool read_input_line(std::string& line, size_t most, bool& too_long) {
    line.clear();
    too_long = false;
    int c;
    while ((c = std::getchar()) != EOF && c != '\n') {
        if (line.size() < most)
            line += static_cast<char>(c);
        else
            too_long = true;
    }
    return c != EOF || !line.empty() || too_long;
}

std::string board_picture() {
    std::string out = "  A B C D E F G H\n";
    for (int32_t y = 0; y < 8; y++) {
        out += char('1' + y);
        for (int32_t x = 0; x < 8; x++) {
            int32_t v = board[square_index(x, y)];
            out += ' ';
            out += v == DARK ? '*' : v == LIGHT ? 'O' : '.';
        }
        out += ' ';
        out += char('1' + y);
        out += '\n';
    }
    return out + "  A B C D E F G H";
}

bool in_child(std::string (*work)(void*), void* data, std::string& out) {
    int fd;
    pid_t pid = fork_with_pipe(fd, false);
    if (pid < 0) return false;
    if (pid == 0) _exit(write_all(fd, work(data)) ? 0 : 1);  // no buffer or exit handler twice
    // Read before waiting: a child blocked on a full pipe would never exit.
    out = read_to_end(fd);
    int status = wait_child(pid);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
