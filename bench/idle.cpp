// Idle sessions of the built lfall program at its main menu prompt, the
// caller on a pseudo-terminal (STDIO), against the baseline program blocked
// in read(); one session and many.
//  - CPU and wake-ups: every group (lfall and baseline, one session and
//    many) waits at once through the same window, a minute by default so
//    that anything the door does once a minute is seen once: CPU (utime +
//    stime from /proc/<pid>/stat; the scheduler's nanoseconds from
//    /proc/<pid>/task/*/schedstat beside it), wake-ups (voluntary context
//    switches from /proc/<pid>/task/*/status, every thread).
//  - Memory: each group alone, lfall and baseline in turn: PSS from
//    /proc/<pid>/smaps_rollup summed over the group, peak resident memory
//    (VmHWM) of one session.
//
//   bench_idle [window seconds] [sessions] [memory repetitions]
#include "door_bench.h"

using namespace bench;

namespace {

struct Group {
    const char* Name;
    bool Lfall;
    int Count;
    Sessions Running;
    long long Ticks = 0, Ns = 0, Wakes = 0, Stray = 0, Threads = 0;
};

void Sample(Group& g, int sign) {
    for (auto& s : g.Running) {
        g.Ticks += sign * CpuTicks(s->Pid());
        g.Ns += sign * CpuNs(s->Pid());
        g.Wakes += sign * Wakeups(s->Pid());
        if (sign > 0) g.Threads = std::max(g.Threads, StatusField(s->Pid(), "Threads"));
    }
}

// Every group at its prompt through one window; any output is read and
// counted.
bool CpuAndWakes(std::vector<Group>& groups, const DoorDir& dir, double window) {
    std::string error;
    for (Group& g : groups)
        if (!StartAtPrompt(g.Running, g.Count, g.Lfall, dir, "read", 60 + 0.2 * g.Count, error)) {
            std::fprintf(stderr, "%s: %s\n", g.Name, error.c_str());
            return false;
        }
    std::vector<pollfd> entries;
    std::vector<std::pair<Group*, Session*>> owners;
    for (Group& g : groups)
        for (auto& s : g.Running) {
            entries.push_back({s->Master(), POLLIN, 0});
            owners.push_back({&g, s.get()});
        }
    for (Group& g : groups) Sample(g, -1);
    double start = Now(), deadline = start + window;
    for (int guard = 0; guard < 100000; ++guard) {
        int left = MsUntil(deadline);
        if (left == 0) break;
        if (poll(entries.data(), entries.size(), left) <= 0) continue;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (!entries[i].revents) continue;
            Session& s = *owners[i].second;
            s.Drain();
            owners[i].first->Stray += static_cast<long long>(s.Received().size());
            s.Clear();
            if (s.LineEnded()) entries[i].fd = -1;
        }
    }
    double elapsed = Now() - start;
    for (Group& g : groups) Sample(g, +1);
    std::printf("  one window of %.1f s, all groups waiting at once (from %.1f s to %.1f s past the minute)\n",
                elapsed, std::fmod(static_cast<double>(time(nullptr)) - elapsed, 60.0),
                std::fmod(static_cast<double>(time(nullptr)), 60.0));
    for (Group& g : groups) StopAll(g.Running);
    double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    for (size_t k = 0; k + 1 < groups.size(); k += 2) {
        Group& l = groups[k];
        Group& b = groups[k + 1];
        for (Group* g : {&l, &b})
            std::printf("  %-8s x%-3d CPU %lld ticks (%.4f s from the scheduler), %lld wake-ups, %lld bytes of output, "
                        "%lld thread(s) a process\n",
                        g->Name, g->Count, g->Ticks, static_cast<double>(g->Ns) / 1e9, g->Wakes, g->Stray, g->Threads);
        std::string who = l.Count == 1 ? "1 idle session" : std::to_string(l.Count) + " idle sessions";
        double lc = 100.0 * static_cast<double>(l.Ticks) / tick / elapsed;
        double bc = 100.0 * static_cast<double>(b.Ticks) / tick / elapsed;
        Row(who + ": CPU, % of a core", Format("%.2f %%", bc), Format("%.2f %%", lc), Ratio(lc, bc), "0 %", Met(l.Ticks == 0));
        double lw = static_cast<double>(l.Wakes) * 60.0 / elapsed, bw = static_cast<double>(b.Wakes) * 60.0 / elapsed;
        Row(who + ": wake-ups per minute", Format("%.1f", bw), Format("%.1f", lw), Ratio(lw, bw), "0", Met(l.Wakes == 0));
    }
    return true;
}

// PSS of the whole group and VmHWM of its first session, the group alone.
bool Memory(int count, bool lfall, const DoorDir& dir, double& pssMb, double& peakMb) {
    Sessions sessions;
    std::string error;
    if (!StartAtPrompt(sessions, count, lfall, dir, "read", 60 + 0.2 * count, error)) {
        std::fprintf(stderr, "%s: %s\n", lfall ? "lfall" : "baseline", error.c_str());
        return false;
    }
    long long pss = 0;
    for (auto& s : sessions) pss += PssKb(s->Pid());
    pssMb = static_cast<double>(pss) / 1024.0;
    peakMb = static_cast<double>(StatusField(sessions[0]->Pid(), "VmHWM")) / 1024.0;
    StopAll(sessions);
    return true;
}

bool MemoryRows(int count, int repetitions, const DoorDir& dir) {
    std::vector<double> lPss, bPss, lPeak, bPeak;
    for (int rep = 0; rep < repetitions; ++rep)
        for (int turn = 0; turn < 2; ++turn) {
            bool isLfall = (turn == 0) == (rep % 2 == 0);
            double pss = 0, peak = 0;
            dir.Reset();
            if (!Memory(count, isLfall, dir, pss, peak)) return false;
            (isLfall ? lPss : bPss).push_back(pss);
            (isLfall ? lPeak : bPeak).push_back(peak);
            std::printf("  %-8s x%-3d rep %d: PSS %.2f MB, VmHWM of the first %.2f MB\n", isLfall ? "lfall" : "baseline",
                        count, rep + 1, pss, peak);
            std::fflush(stdout);
        }
    std::string who = count == 1 ? "1 idle session" : std::to_string(count) + " idle sessions";
    double lp = Median(lPss), bp = Median(bPss);
    Row(who + ": memory (PSS, alone)", Format("%.2f MB", bp), Format("%.2f MB", lp), Ratio(lp, bp),
        count == 1 ? "-" : "<= 30 MB for 200", count == 1 ? "-" : Met(lp <= 30.0));
    if (count == 1) {
        double lh = Median(lPeak), bh = Median(bPeak);
        Row("1 idle session: peak resident memory (VmHWM)", Format("%.2f MB", bh), Format("%.2f MB", lh),
            Ratio(lh, bh), "<= 2 MB", Met(lh <= 2.0));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    double window = argc > 1 ? std::atof(argv[1]) : 60;
    int many = argc > 2 ? std::atoi(argv[2]) : 200;
    int repetitions = argc > 3 ? std::atoi(argv[3]) : 2;
    if (window <= 0 || many < 2 || repetitions < 1)
        Die("usage: bench_idle [window seconds] [sessions, 2 or more] [memory repetitions]");
    DoorDir dir;
    std::printf("idle at the main menu prompt: CPU and wake-ups over one window of %.0f s, memory %d repetition(s)\n",
                window, repetitions);
    std::vector<Group> groups;
    groups.push_back({"lfall", true, 1, {}});
    groups.push_back({"baseline", false, 1, {}});
    groups.push_back({"lfall", true, many, {}});
    groups.push_back({"baseline", false, many, {}});
    bool ok = CpuAndWakes(groups, dir, window);
    ok = ok && MemoryRows(1, repetitions, dir) && MemoryRows(many, repetitions, dir);
    return ok ? 0 : 1;
}
