// The game's pseudo-random generator: seeded once at start-up from the time
// of day, drawn by the puzzle pick (game/puzzle_list.h) and the spinner
// (game/puzzle_round.h).
#pragma once

#include <vector>

void SeedRandom(unsigned seed);

// A fraction r with 0 <= r < 1.
double RandomFraction();

// Test seam: fractions handed out, in order, before the generator is drawn.
void QueueRandomFractions(const std::vector<double>& fractions);
void ClearRandomQueue();

// The default seed again, nothing queued.
void ResetRandomDraw();
