// Idle sessions of the built lfall program at its main menu prompt, the
// caller on a pseudo-terminal (STDIO), against the baseline program blocked
// in read(): CPU over a window (utime + stime from /proc/<pid>/stat),
// wake-ups (voluntary context switches from /proc/<pid>/status), memory
// (PSS from /proc/<pid>/smaps_rollup, summed; peak RSS VmHWM of one
// session). One session and many; the two programs take turns, one
// repetition after the other, each group alone on the machine's share.
//
//   bench_idle [window seconds] [sessions] [repetitions]
#include "door_bench.h"

using namespace bench;

namespace {

struct IdleFigures {
    double CpuPercent = 0;     // of one core, all sessions together (ticks)
    double CpuNsPercent = 0;   // the same from the scheduler's nanoseconds
    double WakesPerSecond = 0; // all sessions together
    double PssMb = 0;          // all sessions together
    double PeakRssMb = 0;      // VmHWM of the first session
    long long StrayBytes = 0;  // output while idle (expected: none)
};

bool MeasureGroup(int count, bool lfall, const DoorDir& dir, double window, IdleFigures& out) {
    Sessions sessions;
    std::string error;
    if (!StartAtPrompt(sessions, count, lfall, dir, "read", 60 + 0.2 * count, error)) {
        std::fprintf(stderr, "%s: %s\n", lfall ? "lfall" : "baseline", error.c_str());
        StopAll(sessions);
        return false;
    }
    long long ticks = 0, ns = 0, wakes = 0;
    for (auto& s : sessions) {
        ticks -= CpuTicks(s->Pid());
        ns -= CpuNs(s->Pid());
        wakes -= StatusField(s->Pid(), "voluntary_ctxt_switches");
    }
    // The window: wait on every line, so that any output is seen.
    double start = Now(), deadline = start + window;
    std::vector<pollfd> entries;
    for (auto& s : sessions) entries.push_back({s->Master(), POLLIN, 0});
    for (int guard = 0; guard < 100000; ++guard) {
        int left = MsUntil(deadline);
        if (left == 0) break;
        if (poll(entries.data(), entries.size(), left) <= 0) continue;
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].revents) {
                sessions[i]->Drain();
                out.StrayBytes += static_cast<long long>(sessions[i]->Received().size());
                sessions[i]->Clear();
                if (sessions[i]->LineEnded()) entries[i].fd = -1;
            }
    }
    double elapsed = Now() - start;
    long long pss = 0;
    for (auto& s : sessions) {
        ticks += CpuTicks(s->Pid());
        ns += CpuNs(s->Pid());
        wakes += StatusField(s->Pid(), "voluntary_ctxt_switches");
        pss += PssKb(s->Pid());
    }
    out.CpuPercent = 100.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK)) / elapsed;
    out.CpuNsPercent = 100.0 * static_cast<double>(ns) / 1e9 / elapsed;
    out.WakesPerSecond = static_cast<double>(wakes) / elapsed;
    out.PssMb = static_cast<double>(pss) / 1024.0;
    out.PeakRssMb = static_cast<double>(StatusField(sessions[0]->Pid(), "VmHWM")) / 1024.0;
    StopAll(sessions);
    return true;
}

struct Series {
    std::vector<double> Cpu, CpuNs, Wakes, Pss, Peak;
    long long Stray = 0;
    void Add(const IdleFigures& f) {
        Cpu.push_back(f.CpuPercent);
        CpuNs.push_back(f.CpuNsPercent);
        Wakes.push_back(f.WakesPerSecond);
        Pss.push_back(f.PssMb);
        Peak.push_back(f.PeakRssMb);
        Stray += f.StrayBytes;
    }
};

bool Run(int count, double window, int repetitions, const DoorDir& dir) {
    Series lfall, baseline;
    for (int rep = 0; rep < repetitions; ++rep) {
        // Alternate which program goes first.
        for (int turn = 0; turn < 2; ++turn) {
            bool isLfall = (turn == 0) == (rep % 2 == 0);
            IdleFigures f;
            dir.Reset();
            if (!MeasureGroup(count, isLfall, dir, window, f)) return false;
            (isLfall ? lfall : baseline).Add(f);
            std::printf("  %d session(s), %-8s rep %d: CPU %.3f %% (sched %.4f %%), %.2f wake-ups/s, PSS %.2f MB, "
                        "VmHWM(first) %.2f MB\n",
                        count, isLfall ? "lfall" : "baseline", rep + 1, f.CpuPercent, f.CpuNsPercent,
                        f.WakesPerSecond, f.PssMb, f.PeakRssMb);
            std::fflush(stdout);
        }
    }
    if (lfall.Stray || baseline.Stray)
        std::printf("  output while idle: lfall %lld bytes, baseline %lld bytes\n", lfall.Stray, baseline.Stray);
    std::string who = count == 1 ? "1 idle session" : std::to_string(count) + " idle sessions";
    double lc = Median(lfall.Cpu), bc = Median(baseline.Cpu);
    Row(who + ": CPU, % of a core", Format("%.2f %%", bc), Format("%.2f %%", lc), Ratio(lc, bc),
        count == 1 ? "0 %" : "0 %");
    double lw = Median(lfall.Wakes), bw = Median(baseline.Wakes);
    Row(who + ": wake-ups per second", Format("%.2f", bw), Format("%.2f", lw), Ratio(lw, bw), "0 (keep)");
    double lp = Median(lfall.Pss), bp = Median(baseline.Pss);
    Row(who + ": memory (PSS)", Format("%.2f MB", bp), Format("%.2f MB", lp), Ratio(lp, bp),
        count == 1 ? "-" : "<= 30 MB for 200");
    if (count == 1) {
        double lh = Median(lfall.Peak), bh = Median(baseline.Peak);
        Row("1 session: peak resident memory (VmHWM)", Format("%.2f MB", bh), Format("%.2f MB", lh), Ratio(lh, bh),
            "<= 2 MB");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    double window = argc > 1 ? std::atof(argv[1]) : 5;
    int many = argc > 2 ? std::atoi(argv[2]) : 200;
    int repetitions = argc > 3 ? std::atoi(argv[3]) : 2;
    if (window <= 0 || many < 1 || repetitions < 1) Die("usage: bench_idle [window seconds] [sessions] [repetitions]");
    DoorDir dir;
    std::printf("idle at the main menu prompt: windows of %.1f s, %d repetition(s) each, lfall and baseline in turn\n",
                window, repetitions);
    bool ok = Run(1, window, repetitions, dir);
    if (ok && many > 1) ok = Run(many, window, repetitions, dir);
    return ok ? 0 : 1;
}
