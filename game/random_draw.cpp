#include "game/random_draw.h"

#include <cstdint>
#include <deque>
#include <random>

namespace {

std::mt19937_64 generator;
std::deque<double> queued;

}  // namespace

void SeedRandom(unsigned seed) { generator.seed(seed); }

double RandomFraction() {
    if (!queued.empty()) {
        double r = queued.front();
        queued.pop_front();
        return r;
    }
    // 53 random bits make a double in [0, 1) exactly.
    return static_cast<double>(generator() >> 11) * 0x1.0p-53;
}

void QueueRandomFractions(const std::vector<double>& fractions) {
    queued.insert(queued.end(), fractions.begin(), fractions.end());
}

void ClearRandomQueue() { queued.clear(); }
