// Training positions from self-play of Level one, each game from an opening of random moves.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "samples.h"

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
};

// The positions of `games` games in game order, each labelled with its game's final disc
// difference (the empty squares going to the winner). Game k is the same for a seed whatever
// the jobs. False with a one-line reason in `error`; progress lines go to `progress`.
bool generate(const generate_options& o, std::vector<sample>& out, std::string& error,
              FILE* progress);

// One game, as a worker plays it; the engine's process-wide state is its own.
std::vector<sample> play_game(uint64_t seed, uint32_t game, int fewest_random, int most_random);
