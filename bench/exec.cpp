// From fork/exec of the built lfall program to the last byte of its title
// screen arriving at the caller's side of the pseudo-terminal, against the
// baseline program writing the same bytes (recorded from lfall first) in
// one write(). Repetitions alternate between the two; medians.
//
//   bench_exec [repetitions]
#include "door_bench.h"

using namespace bench;

namespace {

// Seconds from the fork to `expected` complete on the caller's side, or
// a negative number when something else came.
double TimeToTitle(Session& s, const std::vector<std::string>& argv, const DoorDir& dir, const std::string& expected) {
    dir.Reset();
    s.Start(argv, dir.Path());
    bool whole = s.WaitBytes(expected.size(), 20);
    double took = Now() - s.StartTime();
    bool same = whole && s.Received() == expected;
    s.Stop();
    return same ? took : -1;
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? std::atoi(argv[1]) : 30;
    if (repetitions < 1) Die("usage: bench_exec [repetitions]");
    DoorDir dir;
    // The title screen: everything lfall sends up to its first prompt.
    std::string title;
    {
        Session s;
        dir.Reset();
        s.Start(LfallArgs(dir), dir.Path());
        if (!s.WaitEndsWith(PromptEnd, 20) || !AtPrompt(s.Received(), TitlePrompt))
            Die("lfall did not show its title screen");
        title = s.Received();
    }
    std::string replay = WriteReplayFile(dir.Path(), "title.replay", {{"", title}});
    std::vector<std::string> lfallArgs = LfallArgs(dir);
    std::vector<std::string> baselineArgs = {BaselinePath(), "replay", replay, "hold"};
    std::printf("exec to the complete title screen (%zu bytes): %d repetition(s) each, in turn\n", title.size(),
                repetitions);
    std::vector<double> lfall, baseline;
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int turn = 0; turn < 2; ++turn) {
            bool isLfall = (turn == 0) == (rep % 2 == 0);
            Session s;
            double took = TimeToTitle(s, isLfall ? lfallArgs : baselineArgs, dir, title);
            if (took < 0) Die(std::string(isLfall ? "lfall" : "baseline") + " sent another title screen");
            (isLfall ? lfall : baseline).push_back(took);
        }
    }
    double l = Median(lfall), b = Median(baseline);
    std::printf("  lfall    median %.2f ms (min %.2f, p90 %.2f)\n", l * 1e3, Quantile(lfall, 0) * 1e3,
                Quantile(lfall, 0.9) * 1e3);
    std::printf("  baseline median %.2f ms (min %.2f, p90 %.2f)\n", b * 1e3, Quantile(baseline, 0) * 1e3,
                Quantile(baseline, 0.9) * 1e3);
    Row("exec to the complete title screen (median of " + std::to_string(repetitions) + ")", Format("%.2f ms", b * 1e3),
        Format("%.2f ms", l * 1e3), Ratio(l, b), "<= 1.25x", Met(l <= 1.25 * b));
    return 0;
}
