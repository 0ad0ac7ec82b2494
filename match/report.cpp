// What a match prints: a line for each failed game (and each game with --list), and the table.
#include "report.h"

#include <cstdio>

#include "board.h"
#include "notation.h"
#include "openings.h"

// A failed game is told whether or not `list` is set. index counts from 0, the printed number from
// 1.
void report_game(size_t index, const match_game& game, const game_result& result, bool list) {
    std::string where = "game " + std::to_string(index + 1) + " (" + opening_text(game.opening) +
                        ", Kaltora " + colour_name(game.kaltora_side) + ")";
    if (!result.finished)
        std::fprintf(stderr, "kaltora-engine: match: %s: %s\n", where.c_str(),
                     result.error.c_str());
    else if (list)
        std::printf("%s: %+d, %d passes, %s\n", where.c_str(), result.kaltora_lead, result.passes,
                    result.moves.c_str());
}

long failed_games(const std::vector<game_result>& results) {
    long errors = 0;
    // Games that were never started are unfinished too, so they count as failed.
    for (const game_result& r : results) errors += !r.finished;
    return errors;
}

void report_table(const std::string& kaltora, const std::vector<std::string>& other,
                  const std::vector<game_result>& results) {
    long wins = 0, draws = 0, losses = 0, lead = 0, with_pass = 0;
    double ms[2] = {0, 0};
    long thinks[2] = {0, 0};
    for (const game_result& r : results) {
        // A failed game adds nothing to the sums, not even its thinking time; it shows only in the
        // games and errors columns.
        if (!r.finished) continue;
        wins += r.kaltora_lead > 0;
        draws += r.kaltora_lead == 0;
        losses += r.kaltora_lead < 0;
        lead += r.kaltora_lead;
        // Counts games with a pass, not passes: a game with three of them adds 1.
        with_pass += r.passes > 0;
        for (int k = 0; k < 2; k++) ms[k] += r.think_ms[k], thinks[k] += r.thinks[k];
    }
    std::string command;
    for (const std::string& a : other) command += (command.empty() ? "" : " ") + a;
    // Each finished game raised exactly one of the three, so this is the number of finished games.
    long played = wins + draws + losses;
    std::printf("Kaltora %s against %s\n", kaltora.c_str(), command.c_str());
    // Both header lines and the row of figures share the same column widths, so they have to
    // change together.
    std::printf("%5s %5s %5s %6s %7s %6s %8s %8s %6s %6s\n", "games", "wins", "draws", "losses",
                "score", "discs", "ms/move", "ms/move", "passes", "errors");
    std::printf("%5s %5s %5s %6s %7s %6s %8s %8s %6s %6s\n", "", "", "", "", "", "", "Kaltora",
                "opponent", "", "");
    // A mean of nothing is no figure: with no game ended there is no score to show.
    auto per = [](double total, long count, const char* format) {
        char text[32];
        if (count == 0) return std::string("-");
        std::snprintf(text, sizeof text, format, total / count);
        return std::string(text);
    };
    // 5 wins, 2 draws and 3 losses score 100 * (5 + 1) / 10, shown as 60.0%. The ms/move figures
    // divide all the thinking time by all the genmoves, so a long game weighs more than a short
    // one.
    std::printf("%5ld %5ld %5ld %6ld %7s %6s %8s %8s %6ld %6ld\n",
                static_cast<long>(results.size()), wins, draws, losses,
                per(100.0 * (wins + draws / 2.0), played, "%.1f%%").c_str(),
                per(lead, played, "%+.1f").c_str(), per(ms[0], thinks[0], "%.1f").c_str(),
                per(ms[1], thinks[1], "%.1f").c_str(), with_pass, failed_games(results));
}
