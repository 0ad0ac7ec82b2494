// One game of a match: both engines started, the opening played on both, then every move
// asked of one, judged by the rules and told to the other.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct match_game {
    std::vector<int32_t> opening;
    int32_t kaltora_side;  // DARK or LIGHT
};

struct game_result {
    bool finished = false;  // played to its end; else `error` says why not
    std::string error;
    int kaltora_lead = 0;  // Kaltora's discs less the opponent's
    int passes = 0;
    std::string moves;
    double think_ms[2] = {0, 0};  // Kaltora's and the opponent's genmove answers, summed
    long thinks[2] = {0, 0};
};

// One game between two engines given as argument vectors, each answer awaited at most
// timeout_s seconds, the opponent in the folder `folder` (made if missing) unless it is "";
// the engines are ended before it returns.
game_result play_match_game(const match_game& game, const std::vector<std::string>& kaltora,
                            const std::vector<std::string>& other, const std::string& folder,
                            double timeout_s);
