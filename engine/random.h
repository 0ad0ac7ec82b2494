// The engine's own random numbers. For a seed they are exactly the C library's rand() after
// srand(seed): glibc's additive generator of degree 31, r[i] = r[i - 31] + r[i - 3], each
// draw the sum without its lowest bit. Its state is the engine's alone, since other code in
// the process draws from rand() too (the X libraries, while text is drawn), and a game must
// be the same for a seed however often the window redraws.
#pragma once
#include <cstdint>

struct random_table {
    int32_t r[31];
    int32_t front;  // the next draw adds r[rear] into r[front]
    int32_t rear;
};

// Defined in state.cpp with the rest of the engine state; as after seed_random(1) at the
// start, as rand() is before any srand().
extern random_table random_state;

// srand(seed): 0 is taken as 1, as the C library takes it.
void seed_random(unsigned seed);
// rand(): 0 to 2^31 - 1.
int32_t next_random();
// What seed_random leaves, for a snapshot of the state at program start.
random_table seeded_table(unsigned seed);
