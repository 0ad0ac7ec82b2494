// Training positions from self-play, each game from an opening of random moves: of Level one,
// or of the training's own player over a pattern evaluation (player.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "pattern_eval.h"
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
    // With weights, the games are the pattern player's at this depth instead of Level one's.
    const pattern::evaluator* player = nullptr;
    int depth = 4;
    uint32_t first_game = 0;  // the number of the first game, so generations do not repeat one
};

// The positions of `games` games in game order, labelled as `o.labels` says. Game k is the same for
// a seed whatever the jobs. False with a one-line reason in `error`; progress lines go to
// `progress`.
bool generate(const generate_options& o, std::vector<sample>& out, std::string& error,
              FILE* progress);

// One game, as a worker plays it; the engine's process-wide state is its own.
std::vector<sample> play_game(uint64_t seed, uint32_t game, int fewest_random, int most_random,
                              const labeller& labels = labeller());
// One game of the pattern player against itself at `depth` plies, after an opening of 1 to
// `most_random` random moves.
std::vector<sample> play_pattern_game(uint64_t seed, uint32_t game, int most_random, int depth,
                                      const pattern::evaluator& e,
                                      const labeller& labels = labeller());
// Labels a game's positions as `labels` says; `dark_moves[k]` tells whether Dark is to move in
// position k, and `final_dark` is the game's final disc difference for Dark.
void label_game(std::vector<sample>& kept, const std::vector<bool>& dark_moves, int final_dark,
                const labeller& labels);
// Exact values from the endgame solver, on one thread with a small table of the worker's own.
labeller solver_labeller(int exact_empties);
