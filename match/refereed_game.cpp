// One game of a match: both engines started, the opening played on both, then every move
// asked of one, judged by the rules and told to the other.
#include "refereed_game.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "board.h"
#include "engine_process.h"
#include "escape.h"
#include "gtp_referee.h"
#include "notation.h"

// finished is set in one place, after both engines have exited with status 0, so every earlier
// return reports a game that failed.
game_result play_match_game(const match_game& game, const std::vector<std::string>& kaltora,
                            const std::vector<std::string>& other, const std::string& folder,
                            double timeout_s) {
    game_result r;
    engine_process engines[2];  // [0] Kaltora, [1] the opponent
    engines[0].label = "Kaltora";
    engines[1].label = "opponent";
    rev_board g;
    referee_board(g);
    auto owner = [&](int32_t side) -> engine_process& {
        return engines[side == game.kaltora_side ? 0 : 1];
    };
    // Stops both engines, whichever was at fault, and returns r as it stands: the moves and passes
    // so far are kept, but the thinking times stay 0, as they are copied in only at the end.
    auto fail = [&](const std::string& why) {
        r.error = why;
        for (engine_process& e : engines) stop_engine(e);
        return r;
    };
    std::string why;
    // A folder that exists already will do. Only the last part of the path is made, so its parent
    // must be there.
    if (!folder.empty() && mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST)
        return fail("opponent: cannot make the folder " + quoted(folder) + ": " +
                    std::strerror(errno));
    const std::vector<std::string>* argvs[2] = {&kaltora, &other};
    const std::string* folders[2] = {nullptr, &folder};
    for (int k = 0; k < 2; k++)
        if (!start_engine(engines[k], *argvs[k], folders[k] ? *folders[k] : "", why))
            return fail(engines[k].label + ": " + why);
    for (engine_process& e : engines)
        for (const char* command : {"protocol_version", "boardsize 8", "clear_board"})
            if (!tell(e, command, timeout_s, why)) return fail(why);
    for (int32_t m : game.opening) {
        // The colour is read before make_move hands the turn on. pass_or_end is not called between
        // these moves, so the opening must hold legal moves with no pass among them.
        std::string command = std::string("play ") + colour_name(g.side) + " " + vertex_name(m);
        for (engine_process& e : engines)
            if (!tell(e, command, timeout_s, why)) return fail(why);
        g.make_move(m);
        r.moves += square_name(m);
    }
    for (;;) {
        // Settles a pass before an engine is asked, so that owner(g.side) below picks the engine
        // that really has to move.
        int32_t turn = g.pass_or_end();
        if (turn == TURN_ENDS) break;
        // Passes are implied, as Quarry implies them: the same colour moves again.
        if (turn == TURN_PASSES) r.passes++;
        engine_process& mover = owner(g.side);
        engine_process& watcher = owner(opponent(g.side));
        gtp_reply reply;
        double ms = 0;
        std::string command = std::string("genmove ") + colour_name(g.side);
        if (!ask(mover, command, timeout_s, reply, why, &ms)) return fail(why);
        mover.think_ms += ms;
        mover.thinks++;
        // ask returning true means only that the answer was well formed; a '?' reply gets this far
        // and ends the game here.
        if (!reply.ok)
            return fail(mover.label + ": refused " + quoted(command) + ": " + quoted(reply.text));
        int32_t square = judge_genmove(g, reply.text, why);
        if (square < 0) return fail(mover.label + ": " + why + " after " + r.moves);
        // Kept from before make_move, since after it g.side is no longer the colour that moved.
        std::string colour = colour_name(g.side);
        g.make_move(square);
        r.moves += square_name(square);
        // Only the watcher is told: in GTP, genmove has already played the move on the mover's own
        // board.
        if (!tell(watcher, "play " + colour + " " + vertex_name(square), timeout_s, why))
            return fail(why);
    }
    // The plain disc difference, without the empty squares: 40 dark to 24 light is 16, or -16 for
    // Kaltora as LIGHT.
    int32_t dark_lead = g.dark_count - g.light_count;
    r.kaltora_lead = game.kaltora_side == DARK ? dark_lead : -dark_lead;
    // Both must agree with the referee on the result, when they give one.
    for (engine_process& e : engines) {
        gtp_reply reply;
        if (!ask(e, "final_score", timeout_s, reply, why)) return fail(why);
        // A '?' to final_score is let pass; only a score that disagrees fails the game here.
        if (reply.ok && !score_agrees(g, reply.text))
            return fail(e.label + ": final_score " + quoted(reply.text) + ", but the board has " +
                        std::to_string(g.dark_count) + "-" + std::to_string(g.light_count));
    }
    // A fault that shows only at the end, a crash or a sanitizer's report, fails the game too.
    for (engine_process& e : engines) {
        if (!tell(e, "quit", timeout_s, why)) return fail(why);
        close(e.to);
        // Marked as closed, so that the number, which the system may give to another file, is not
        // used through e again.
        e.to = -1;
        int status = await_exit(e, timeout_s);
        if (status == -1)
            return fail(e.label + ": still running " +
                        std::to_string(static_cast<long>(timeout_s)) + " s after quit");
        if (status != 0) return fail(e.label + ": " + exit_text(status) + " after quit");
    }
    r.finished = true;
    for (int k = 0; k < 2; k++) {
        r.think_ms[k] = engines[k].think_ms;
        r.thinks[k] = engines[k].thinks;
    }
    return r;
}
