// CPU to paint a whole session of the built lfall program: the scripted
// round (title screen, topic menu, one puzzle, high-score list, goodbye),
// user + system CPU of the process from exec to exit (wait4), against the
// baseline program writing the same bytes (those lfall sent in the latest
// run) in one write() per step. Repetitions alternate between the two;
// medians. Also the peak resident memory of each over the whole session.
//
//   bench_paint [repetitions]
#include "door_bench.h"

using namespace bench;

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? std::atoi(argv[1]) : 8;
    if (repetitions < 1) Die("usage: bench_paint [repetitions]");
    DoorDir dir;
    std::vector<Step> steps;  // lfall's latest session
    std::vector<double> lfallCpu, baselineCpu, peak, baselinePeak, bytes, wall;
    std::printf("paint CPU of a whole scripted session: %d repetition(s) each, in turn\n", repetitions);
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int turn = 0; turn < 2; ++turn) {
            // The first repetition starts with lfall: the baseline needs its bytes.
            bool isLfall = (turn == 0) == (rep % 2 == 0);
            Session s;
            std::string error;
            rusage use{};
            dir.Reset();
            if (isLfall) {
                long long hwm = 0, syscw = 0;
                s.Start(LfallArgs(dir), dir.Path());
                bool played = PlayRound(s, steps, error, 20, [&] {
                    hwm = StatusField(s.Pid(), "VmHWM");
                    syscw = ProcField("/proc/" + std::to_string(s.Pid()) + "/io", "syscw");
                });
                if (!played) Die("lfall: " + error);
                if (!s.WaitExit(20, &use)) Die("lfall did not end");
                double took = Now() - s.StartTime();
                lfallCpu.push_back(CpuSeconds(use));
                // The peak over the whole run: what the kernel kept at the
                // end (ru_maxrss, kB), or VmHWM at the last prompt.
                peak.push_back(static_cast<double>(std::max<long long>(hwm, use.ru_maxrss)) / 1024.0);
                bytes.push_back(static_cast<double>(TotalOutput(steps)));
                wall.push_back(took);
                std::printf("  lfall    rep %d: %zu bytes in %zu steps, CPU %.2f ms (user %.2f, sys %.2f), "
                            "VmHWM %.2f MB, %lld write calls before the last key (syscw), %.2f s wall\n",
                            rep + 1, TotalOutput(steps), steps.size(), CpuSeconds(use) * 1e3,
                            (static_cast<double>(use.ru_utime.tv_sec) + use.ru_utime.tv_usec / 1e6) * 1e3,
                            (static_cast<double>(use.ru_stime.tv_sec) + use.ru_stime.tv_usec / 1e6) * 1e3,
                            static_cast<double>(hwm) / 1024.0, syscw, took);
            } else {
                std::string replay = WriteReplayFile(dir.Path(), "round.replay", steps);
                s.Start({BaselinePath(), "replay", replay}, dir.Path());
                if (!ReplayRound(s, steps, error, 20) || !s.WaitLineEnd(10)) Die("baseline: " + error);
                if (!s.WaitExit(10, &use)) Die("the baseline did not end");
                baselineCpu.push_back(CpuSeconds(use));
                baselinePeak.push_back(static_cast<double>(use.ru_maxrss) / 1024.0);
                std::printf("  baseline rep %d: %zu bytes in %zu writes, CPU %.2f ms, peak RSS %.2f MB\n", rep + 1,
                            TotalOutput(steps), steps.size(), CpuSeconds(use) * 1e3,
                            static_cast<double>(use.ru_maxrss) / 1024.0);
            }
            std::fflush(stdout);
        }
    }
    double l = Median(lfallCpu), b = Median(baselineCpu);
    Row("CPU to paint a whole round (" + Format("%.0f", Median(bytes)) + " bytes)", Format("%.2f ms", b * 1e3),
        Format("%.2f ms", l * 1e3), Ratio(l, b), "<= 2x", Met(l <= 2 * b));
    double lp = Median(peak), bp = Median(baselinePeak);
    Row("peak resident memory, one whole session", Format("%.2f MB", bp), Format("%.2f MB", lp), Ratio(lp, bp),
        "<= 2 MB", Met(lp <= 2.0));
    return 0;
}
