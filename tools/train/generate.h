// Training positions from self-play of Level one, each game from an opening of random moves.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "samples.h"

// How a game's positions get their values. Without an exact value, every position takes the
// game's final disc difference (the empty squares going to the winner). The exact solver
// plugs in here: given `exact_value`, each position of at most `exact_empties` empty squares
// takes its exact value, and every earlier position the value of the game's first such
// position, backed up along the game (a searched value at a stage further back belongs here
// too).
struct labeller {
    int exact_empties = 0;
    // The exact value in discs for the side to move (`own`); false when it cannot be had.
    std::function<bool(uint64_t own, uint64_t other, int& value)> exact_value;
};

struct generate_options {
    long games = 1000;
    uint64_t seed = 1;
    int jobs = 1;  // worker processes; the samples do not depend on it
    // Each game opens with a number of random moves from this range, short openings more
    // often than long ones (the square of an even draw across it); the
    // positions of the opening are not kept, since the random moves after them would blur
    // their labels.
    int fewest_random = 4, most_random = 30;
    std::string scratch;  // a path prefix for the workers' parts
    labeller labels;
};

// The positions of `games` games in game order, labelled as `o.labels` says. Game k is the same for
// a seed whatever the jobs. False with a one-line reason in `error`; progress lines go to
// `progress`.
bool generate(const generate_options& o, std::vector<sample>& out, std::string& error,
              FILE* progress);

// One game, as a worker plays it; the engine's process-wide state is its own.
std::vector<sample> play_game(uint64_t seed, uint32_t game, int fewest_random, int most_random,
                              const labeller& labels = labeller());
