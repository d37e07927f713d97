// System calls of the built lfall program for the title screen and for the
// rest of the scripted session (topic menu, one puzzle, high-score list,
// goodbye), counted with `strace -f -e trace=write,read`: write() calls to
// the caller (standard output) and reads that found nothing (EAGAIN),
// against the baseline program writing the same bytes (those lfall sent
// in the latest run) in one write() per step. Repetitions alternate
// between the two; medians.
//
//   bench_syscalls [repetitions]
#include "door_bench.h"

using namespace bench;

namespace {

struct Counts {
    std::vector<double> TitleWrites, TitleEmpty, RoundWrites, RoundEmpty, TitleBytes, RoundBytes, OtherWrites;
    void Add(const SyscallSplit& c) {
        TitleWrites.push_back(static_cast<double>(c.Before.Writes));
        TitleEmpty.push_back(static_cast<double>(c.Before.EmptyReads));
        RoundWrites.push_back(static_cast<double>(c.After.Writes));
        RoundEmpty.push_back(static_cast<double>(c.After.EmptyReads));
        TitleBytes.push_back(static_cast<double>(c.Before.Bytes));
        RoundBytes.push_back(static_cast<double>(c.After.Bytes));
        OtherWrites.push_back(static_cast<double>(c.Before.OtherWrites + c.After.OtherWrites));
    }
};

void Print(const char* who, int rep, const SyscallSplit& c) {
    std::printf("  %-8s rep %d: title %lld bytes in %lld writes, %lld empty reads; rest %lld bytes in %lld writes, "
                "%lld empty reads; %lld writes to files\n",
                who, rep, c.Before.Bytes, c.Before.Writes, c.Before.EmptyReads, c.After.Bytes, c.After.Writes,
                c.After.EmptyReads, c.Before.OtherWrites + c.After.OtherWrites);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    int repetitions = argc > 1 ? std::atoi(argv[1]) : 3;
    if (repetitions < 1) Die("usage: bench_syscalls [repetitions]");
    if (!HaveStrace()) {
        std::printf("strace is not installed (sh dev/deps.sh installs it): write and read counts skipped\n");
        return 0;
    }
    DoorDir dir;
    std::string log = dir.Path() + "/strace.log";
    std::vector<Step> steps;
    Counts lfall, baseline;
    std::printf("write and empty read calls under strace: %d repetition(s) each, in turn\n", repetitions);
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int turn = 0; turn < 2; ++turn) {
            bool isLfall = (turn == 0) == (rep % 2 == 0);
            Session s;
            std::string error;
            dir.Reset();
            if (isLfall) {
                s.Start(UnderStrace(log, LfallArgs(dir)), dir.Path());
                if (!PlayRound(s, steps, error, 30, [] {})) Die("lfall under strace: " + error);
            } else {
                std::string replay = WriteReplayFile(dir.Path(), "round.replay", steps);
                s.Start(UnderStrace(log, {BaselinePath(), "replay", replay}), dir.Path());
                if (!ReplayRound(s, steps, error, 30) || !s.WaitLineEnd(10)) Die("baseline under strace: " + error);
            }
            if (!s.WaitExit(30)) Die("strace did not end");
            SyscallSplit c = CountStraceLog(log, static_cast<long long>(steps[0].Output.size()));
            if (c.Before.Bytes + c.After.Bytes != static_cast<long long>(TotalOutput(steps)) ||
                c.Before.Bytes != static_cast<long long>(steps[0].Output.size()))
                Die("the strace log does not account for the bytes the caller received: " + std::to_string(c.Before.Bytes) + " + " + std::to_string(c.After.Bytes) + " against " + std::to_string(TotalOutput(steps)));
            (isLfall ? lfall : baseline).Add(c);
            Print(isLfall ? "lfall" : "baseline", rep + 1, c);
        }
    }
    auto whole = [](double v) { return Format("%.0f", v); };
    double lt = Median(lfall.TitleWrites), bt = Median(baseline.TitleWrites);
    Row("write calls for the title screen (" + whole(Median(lfall.TitleBytes)) + " bytes)", whole(bt), whole(lt),
        Ratio(lt, bt), "<= 4", Met(lt <= 4));
    double lr = Median(lfall.RoundWrites), br = Median(baseline.RoundWrites);
    Row("write calls for the rest of the round (" + whole(Median(lfall.RoundBytes)) + " bytes, " +
            std::to_string(steps.size() - 1) + " steps)",
        whole(br), whole(lr), Ratio(lr, br), "<= 2 a step",
        Met(lr <= 2.0 * static_cast<double>(steps.size() - 1)));
    double le = Median(lfall.TitleEmpty), be = Median(baseline.TitleEmpty);
    Row("empty reads (EAGAIN) for the title screen", whole(be), whole(le), Ratio(le, be), "0", Met(le == 0));
    double lre = Median(lfall.RoundEmpty), bre = Median(baseline.RoundEmpty);
    Row("empty reads (EAGAIN) for the rest of the round", whole(bre), whole(lre), Ratio(lre, bre), "0", Met(lre == 0));
    return 0;
}
