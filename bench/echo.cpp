// Key echo of the built lfall program at its main menu prompt, over many
// sessions at once, against the baseline program that echoes with a
// blocking read: the caller types a letter to each session in turn and the
// time from the key's write() to its echo arriving back at the caller's
// side is taken; a Backspace then clears the field (its "\b \b" is awaited,
// not timed). Keys go to an lfall session and a baseline session in turn.
//
//   bench_echo [sessions] [rounds]
#include "door_bench.h"

using namespace bench;

namespace {

// One timed letter and the untimed Backspace after it; the latency in
// seconds, or a negative number on failure.
double TypeLetter(Session& s, char letter) {
    s.Clear();
    double start = Now();
    if (!s.Send(std::string_view(&letter, 1))) return -1;
    if (!s.WaitBytes(1, 5)) return -1;
    double took = Now() - start;
    if (s.Received()[0] != letter) return -1;
    if (!s.Send("\b") || !s.WaitEndsWith("\b \b", 5)) return -1;
    s.Clear();
    return took;
}

}  // namespace

int main(int argc, char** argv) {
    int count = argc > 1 ? std::atoi(argv[1]) : 50;
    int rounds = argc > 2 ? std::atoi(argv[2]) : 60;
    if (count < 1 || rounds < 1) Die("usage: bench_echo [sessions] [rounds]");
    DoorDir dir;
    Sessions lfall, baseline;
    std::string error;
    if (!StartAtPrompt(lfall, count, true, dir, "", 60 + 0.2 * count, error)) Die("lfall: " + error);
    if (!StartAtPrompt(baseline, count, false, dir, "echo", 60, error)) Die("baseline: " + error);
    std::printf("key echo: %d lfall sessions at the main menu and %d baseline echo sessions, %d round(s)\n", count,
                count, rounds);
    std::vector<double> lfallTimes, baselineTimes;
    for (int round = 0; round < rounds; ++round) {
        char letter = static_cast<char>('A' + round % 26);
        for (int i = 0; i < count; ++i) {
            // Alternate which program gets the key first.
            for (int turn = 0; turn < 2; ++turn) {
                bool isLfall = (turn == 0) == ((round + i) % 2 == 0);
                Session& s = isLfall ? *lfall[static_cast<size_t>(i)] : *baseline[static_cast<size_t>(i)];
                double took = TypeLetter(s, letter);
                if (took < 0) Die(std::string(isLfall ? "lfall" : "baseline") + ": no echo for a key");
                (isLfall ? lfallTimes : baselineTimes).push_back(took);
            }
        }
    }
    StopAll(lfall);
    StopAll(baseline);
    auto us = [](double seconds) { return Format("%.1f us", seconds * 1e6); };
    double l50 = Median(lfallTimes), b50 = Median(baselineTimes);
    double l99 = Quantile(lfallTimes, 0.99), b99 = Quantile(baselineTimes, 0.99);
    std::printf("  lfall    %zu keys: median %.1f us, p99 %.1f us, max %.1f us\n", lfallTimes.size(), l50 * 1e6,
                l99 * 1e6, Quantile(lfallTimes, 1.0) * 1e6);
    std::printf("  baseline %zu keys: median %.1f us, p99 %.1f us, max %.1f us\n", baselineTimes.size(), b50 * 1e6,
                b99 * 1e6, Quantile(baselineTimes, 1.0) * 1e6);
    std::string who = "key echo, " + std::to_string(count) + " sessions in turn";
    Row(who + ": median", us(b50), us(l50), Ratio(l50, b50), "<= 1.1x (quiet machine)", Met(l50 <= 1.1 * b50));
    Row(who + ": p99", us(b99), us(l99), Ratio(l99, b99), "<= 1.1x (quiet machine)", Met(l99 <= 1.1 * b99));
    return 0;
}
