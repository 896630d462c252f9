#pragma once
// The platform's pseudo-random generator: one process-wide linear congruential sequence, as the
// platform's run-time library keeps it. It starts from seed 0, so a program that never calls
// Randomize sees the same numbers on every run; Randomize seeds it from the clock.

#include <cstdint>

namespace orv {

// The current seed; setting it restarts the sequence from there.
int32_t RandSeed();
void SetRandSeed(int32_t ASeed);
// Seeds the generator from the clock.
void Randomize();
// A number in [0, 1).
double Random();
// An integer in [0, ARange); 0 when ARange is 0 or less.
int32_t Random(int32_t ARange);

}  // namespace orv
