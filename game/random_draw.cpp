#include "game/random_draw.h"

#include <deque>
#include <random>

namespace {

struct RandomDrawState {
    std::mt19937_64 Generator;
    std::deque<double> Queued;
};

RandomDrawState Draw;

}  // namespace

void ResetRandomDraw() { Draw = RandomDrawState{}; }

void SeedRandom(unsigned seed) { Draw.Generator.seed(seed); }

double RandomFraction() {
    if (!Draw.Queued.empty()) {
        double r = Draw.Queued.front();
        Draw.Queued.pop_front();
        return r;
    }
    // 53 random bits make a double in [0, 1) exactly.
    return static_cast<double>(Draw.Generator() >> 11) * 0x1.0p-53;
}

void QueueRandomFractions(const std::vector<double>& fractions) {
    Draw.Queued.insert(Draw.Queued.end(), fractions.begin(), fractions.end());
}

void ClearRandomQueue() { Draw.Queued.clear(); }
