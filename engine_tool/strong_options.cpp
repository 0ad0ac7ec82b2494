// The strong player's options and its start: the weights read and checked, the tables made.
#include "strong_options.h"

#include <thread>

#include "escape.h"
#include "tool_commands.h"

// Takes the strong player's settings from the command line to a configured player. The weights
// file is cut out of the arguments first, because tool_options holds only flags and numbers and
// would refuse the name as unknown. The other options are declared, taken by tool_options::take(),
// and then read into a strong_setup, from which start_strong() configures the player.
int take_weights_option(std::vector<std::string>& args, std::string& path) {
    path.clear();
    bool given = false;
    for (size_t k = 0; k < args.size() && args[k] != "--";) {
        if (args[k] != "--weights") {
            k++;
            continue;
        }
        if (given) return refuse("--weights given twice");
        if (k + 1 >= args.size() || args[k + 1].empty()) return refuse("--weights takes a file");
        path = args[k + 1];
        given = true;
        // Both words go, so k already stands on the argument after them and must not advance.
        args.erase(args.begin() + static_cast<long>(k), args.begin() + static_cast<long>(k) + 2);
    }
    return 0;
}

void declare_strong_options(tool_options& options) {
    options.flag("--strong").number("--move-time", 1, 86400000);
    options.number("--threads", 1, 1024).number("--hash", 1, 1L << 20);
}

int read_strong_options(const tool_options& options, const std::string& weights,
                        strong_setup& setup) {
    setup.on = options.given("--strong");
    if (!setup.on) {
        for (const char* o : {"--move-time", "--threads", "--hash"})
            if (options.given(o)) return refuse(std::string(o) + " is an option of --strong");
        if (!weights.empty()) return refuse("--weights is an option of --strong");
        return 0;
    }
    // Where a command does not declare --level this passes, as given() is false for undeclared
    // names.
    if (int status = options.exclusive("--strong", "--level")) return status;
    unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when the count is unknown; one thread is used then.
    setup.threads = static_cast<int>(options.value("--threads", cores ? cores : 1));
    setup.hash_mb = static_cast<uint64_t>(options.value("--hash", 64));
    // Kept apart because a move_ms of 1000 may be the default or the user's own number.
    setup.move_ms_given = options.given("--move-time");
    setup.move_ms = static_cast<double>(options.value("--move-time", 1000));
    setup.weights = weights.empty() ? pattern::installed_weights_path() : weights;
    return 0;
}

int start_strong(const strong_setup& setup, strong::player& player) {
    std::string error;
    if (!player.configure(setup.threads, setup.hash_mb, setup.weights, error, setup.build))
        return refuse("--strong refused: " + error);
    return 0;
}

std::string strong_move_name(int move) { return solver::move_name(move); }
