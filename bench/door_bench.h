// What the benchmarks that run the built `lfall` program share:
//  - a scratch door directory made from sample/ (configuration, puzzle
//    files) with a fresh DOOR.SYS;
//  - a session: a program started with a new pseudo-terminal's slave as its
//    standard input and output, in a session of its own without a
//    controlling terminal (the way a Linux BBS runs a native door for a
//    telnet or ssh caller: `lfall <cfg> STDIO`), the master side kept here
//    as the caller's;
//  - the scripted round: the keys a caller types from the title screen to
//    the end of the program, each sent when the door shows its prompt, and
//    the bytes that came back for each;
//  - the baseline program (bench/baseline/baseline.cpp) that writes the
//    same bytes in one call per step;
//  - /proc readers, a strace log counter, medians and the result rows that
//    bench/run.sh gathers into one table.
//
// Every wait is a poll() on the pseudo-terminal or on the process, bounded
// in time; no loop runs without a bound.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace bench {

inline double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

inline int MsUntil(double deadline) {
    double left = deadline - Now();
    if (left <= 0) return 0;
    return static_cast<int>(std::ceil(left * 1000));
}

// What a failing benchmark leaves behind is cleaned up by Die(): the
// programs it started and its scratch directories.
inline std::vector<pid_t>& LivePrograms() {
    static std::vector<pid_t> pids;
    return pids;
}
inline std::vector<std::string>& ScratchDirs() {
    static std::vector<std::string> dirs;
    return dirs;
}
template <class T>
void Forget(std::vector<T>& list, const T& item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

[[noreturn]] inline void Die(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    for (pid_t pid : LivePrograms()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    for (const std::string& dir : ScratchDirs()) {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::exit(1);
}

// ---- statistics -----------------------------------------------------------

inline double Quantile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t at = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}
inline double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// "12.3x", or "-" when the baseline figure is zero.
inline std::string Ratio(double lfall, double baseline) {
    char text[64];
    if (baseline > 0)
        std::snprintf(text, sizeof text, "%.2fx", lfall / baseline);
    else if (lfall == 0)
        std::snprintf(text, sizeof text, "= (both 0)");
    else
        std::snprintf(text, sizeof text, "- (baseline 0)");
    return text;
}

inline std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Whether a figure reaches its goal, as the table says it.
inline std::string Met(bool met) { return met ? "met" : "NOT met"; }

// One line of the summary table (bench/run.sh collects them):
// figure, baseline, lfall, ratio, goal, and whether the goal is met
// ("-" for a figure without a goal).
inline void Row(const std::string& figure, const std::string& baseline, const std::string& lfall,
                const std::string& ratio, const std::string& goal, const std::string& met = "-") {
    std::printf("ROW\t%s\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), baseline.c_str(), lfall.c_str(), ratio.c_str(),
                goal.c_str(), met.c_str());
    std::fflush(stdout);
}

// ---- the programs -----------------------------------------------------------

inline std::string LfallPath() {
    const char* over = std::getenv("LFALL_BENCH_LFALL");
    return over && *over ? over : LFALL_BINARY;
}
inline std::string BaselinePath() { return BASELINE_BINARY; }

// ---- the door directory -----------------------------------------------------

// A scratch directory holding sample/lfall.cfg, sample/topics/ and a
// DOOR.SYS for a remote caller on COM1 at 38400 bps with ANSI graphics.
class DoorDir {
public:
    DoorDir() {
        char name[] = "/tmp/lfall-bench.XXXXXX";
        if (!mkdtemp(name)) Die("mkdtemp failed");
        path_ = name;
        ScratchDirs().push_back(path_.string());
        namespace fs = std::filesystem;
        fs::path sample = LFALL_SAMPLE_DIR;
        fs::copy_file(sample / "lfall.cfg", path_ / "lfall.cfg");
        fs::create_directory(path_ / "topics");
        for (const auto& entry : fs::directory_iterator(sample / "topics"))
            fs::copy_file(entry.path(), path_ / "topics" / entry.path().filename());
        Reset();
    }
    ~DoorDir() {
        Forget(ScratchDirs(), path_.string());
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    DoorDir(const DoorDir&) = delete;
    DoorDir& operator=(const DoorDir&) = delete;

    // Before each session: the drop file as the BBS wrote it, no score file.
    void Reset() const {
        static const char* const lines[] = {
            "COM1:",        "38400",        "8",      "1",        "N",  "0",  "0",   "0", "0",
            "Bench Caller", "Lantern Town", "555 555-0100", "555 555-0101", "SECRET", "100", "5",
            "01/01/24",     "3600",         "60",     "GR",       "23", "N",  "",    "0", "12/31/99",
            "1",            "Z",            "0",      "0",        "0",  "0",
        };
        std::ofstream out(path_ / "DOOR.SYS", std::ios::binary | std::ios::trunc);
        for (const char* line : lines) out << line << "\r\n";
        std::error_code ignored;
        std::filesystem::remove(path_ / "LFALL.SCR", ignored);
    }
    std::string Path() const { return path_.string(); }
    std::string Config() const { return (path_ / "lfall.cfg").string(); }

private:
    std::filesystem::path path_;
};

// ---- a session on a pseudo-terminal ----------------------------------------

inline int PidFdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

class Session {
public:
    Session() = default;
    ~Session() { Stop(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Starts argv[0] (a path, or a name looked up in PATH) in `dir` with the
    // slave of a new raw pseudo-terminal as standard input and output,
    // standard error on /dev/null, in a new session with no controlling
    // terminal. StartTime() is taken just before the fork.
    void Start(const std::vector<std::string>& argv, const std::string& dir) {
        int slave = -1;
        winsize size{};
        size.ws_row = 25;
        size.ws_col = 80;
        if (openpty(&master_, &slave, nullptr, nullptr, &size) != 0) Die("openpty: " + std::string(strerror(errno)));
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
        termios raw{};
        tcgetattr(slave, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        // The session's watch socket goes into its own directory, where no
        // watcher elsewhere on the machine lists it and wakes it.
        std::vector<std::string> envText;
        for (char** entry = environ; *entry; ++entry)
            if (std::strncmp(*entry, "XDG_RUNTIME_DIR=", 16) != 0) envText.push_back(*entry);
        envText.push_back("XDG_RUNTIME_DIR=" + dir);
        std::vector<char*> env;
        for (std::string& e : envText) env.push_back(e.data());
        env.push_back(nullptr);
        int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        start_ = Now();
        pid_ = fork();
        if (pid_ < 0) Die("fork: " + std::string(strerror(errno)));
        if (pid_ == 0) {
            setsid();
            dup2(slave, 0);
            dup2(slave, 1);
            dup2(devNull, 2);
            if (chdir(dir.c_str()) != 0) _exit(126);
#ifdef SYS_close_range
            syscall(SYS_close_range, 3U, ~0U, 0);
#endif
            execvpe(args[0], args.data(), env.data());
            _exit(127);
        }
        close(slave);
        close(devNull);
        LivePrograms().push_back(pid_);
        pidFd_ = PidFdOpen(pid_);
        received_.clear();
        ended_ = false;
    }

    pid_t Pid() const { return pid_; }
    int Master() const { return master_; }
    double StartTime() const { return start_; }
    const std::string& Received() const { return received_; }
    void Clear() { received_.clear(); }
    // True once every slave descriptor has closed (the program ended).
    bool LineEnded() const { return ended_; }

    // Reads what has arrived, without waiting.
    void Drain() {
        if (master_ < 0 || ended_) return;
        char buffer[16384];
        for (int i = 0; i < 1024; ++i) {
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                received_.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) return;
            ended_ = true;  // EIO: the program's side is closed
            return;
        }
    }

    // Waits (in poll) until `done(received)` or the line ends or the time is up.
    template <class Done>
    bool WaitFor(Done done, double seconds) {
        double deadline = Now() + seconds;
        for (;;) {
            Drain();
            if (done(received_)) return true;
            if (ended_) return false;
            int left = MsUntil(deadline);
            if (left == 0) return false;
            pollfd entry{master_, POLLIN, 0};
            poll(&entry, 1, left);
        }
    }
    bool WaitEndsWith(std::string_view tail, double seconds) {
        return WaitFor([&](const std::string& r) { return r.size() >= tail.size() && r.ends_with(tail); }, seconds);
    }
    bool WaitBytes(size_t count, double seconds) {
        return WaitFor([&](const std::string& r) { return r.size() >= count; }, seconds);
    }
    // Reads until the program's side of the line has closed.
    bool WaitLineEnd(double seconds) {
        return WaitFor([](const std::string&) { return false; }, seconds) || ended_;
    }

    bool Send(std::string_view bytes) {
        double deadline = Now() + 10;
        while (!bytes.empty()) {
            ssize_t n = write(master_, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) return false;
            int left = MsUntil(deadline);
            if (left == 0) return false;
            pollfd entry{master_, POLLOUT, 0};
            poll(&entry, 1, left);
            Drain();
        }
        return true;
    }

    // Waits for the program to end (bounded), reaps it, and gives its
    // resource use; false when it had to be killed.
    bool WaitExit(double seconds, rusage* usage = nullptr, int* status = nullptr) {
        if (pid_ <= 0) return false;
        double deadline = Now() + seconds;
        bool clean = true;
        for (;;) {
            rusage use{};
            int st = 0;
            pid_t done = wait4(pid_, &st, WNOHANG, &use);
            if (done == pid_) {
                if (usage) *usage = use;
                if (status) *status = st;
                Forget(LivePrograms(), pid_);
                pid_ = -1;
                break;
            }
            int left = MsUntil(deadline);
            if (left == 0 && !clean) {
                // Killed and still not gone: wait for the kernel.
                waitpid(pid_, &st, 0);
                Forget(LivePrograms(), pid_);
                pid_ = -1;
                break;
            }
            if (left == 0) {
                kill(pid_, SIGKILL);
                clean = false;
                deadline = Now() + 5;
                continue;
            }
            Drain();
            pollfd entries[2];
            nfds_t count = 0;
            if (pidFd_ >= 0) entries[count++] = {pidFd_, POLLIN, 0};
            if (master_ >= 0 && !ended_) entries[count++] = {master_, POLLIN, 0};
            // Without a process descriptor, look again every 10 ms.
            poll(entries, count, pidFd_ >= 0 ? std::min(left, 5000) : std::min(left, 10));
        }
        CloseFds();
        return clean;
    }

    // Hangs up the line: closes the caller's side.
    void CloseLine() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    // Hangs up the line and reaps the program.
    void HangUp(double seconds = 10) {
        CloseLine();
        WaitExit(seconds);
    }

    // Sends SIGKILL, leaving the reaping to Stop().
    void Kill() {
        if (pid_ > 0) kill(pid_, SIGKILL);
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int st = 0;
            waitpid(pid_, &st, 0);
            Forget(LivePrograms(), pid_);
            pid_ = -1;
        }
        CloseFds();
    }

private:
    void CloseFds() {
        if (master_ >= 0) close(master_);
        if (pidFd_ >= 0) close(pidFd_);
        master_ = pidFd_ = -1;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    int pidFd_ = -1;
    bool ended_ = false;
    double start_ = 0;
    std::string received_;
};

inline std::vector<std::string> LfallArgs(const DoorDir& dir) { return {LfallPath(), dir.Config(), "STDIO"}; }

// ---- the door's screens -------------------------------------------------------

// What the door sends right after every prompt, before it waits for the
// caller: the colour of the input field, twice.
constexpr std::string_view PromptEnd = "\x1b[1;36;40m\x1b[1;36;40m";
constexpr std::string_view TitlePrompt = "Hit ENTER to Continue";
constexpr std::string_view MenuPrompt = " Command: V,P,C,Q:  ";
constexpr std::string_view TopicPrompt = "Enter choice (1-5): ";
constexpr std::string_view BoardPrompt = "Command: ";
constexpr std::string_view ContinuePrompt = "continue: ";     // end of a game, solved or not
constexpr std::string_view ScoresPrompt = "Hit ENTER to continue ";

inline std::string PromptText(std::string_view prompt) { return std::string(prompt) + std::string(PromptEnd); }

inline bool AtPrompt(const std::string& received, std::string_view prompt) {
    std::string whole = PromptText(prompt);
    return received.ends_with(whole);
}

// ---- the scripted round -------------------------------------------------------

// One step of a session: the keys the caller sent (none for the first) and
// every byte that came back before the next prompt (or the end).
struct Step {
    std::string Keys;
    std::string Output;
};

inline size_t TotalOutput(const std::vector<Step>& steps, size_t from = 0) {
    size_t total = 0;
    for (size_t i = from; i < steps.size(); ++i) total += steps[i].Output.size();
    return total;
}

// Plays the title, the topic menu, one puzzle (a few spins and consonants,
// then '*' when they have not solved it), the high-score list and the exit,
// each key sent when the door shows the prompt that asks for it. Fills
// `steps` (the first holds the title screen). Called before the program's
// start time has passed matters not: it waits for the title itself.
// `beforeLast` runs at the last prompt, while the program still runs.
template <class AtLastPrompt>
bool PlayRound(Session& s, std::vector<Step>& steps, std::string& error, double stepSeconds,
               AtLastPrompt beforeLast) {
    steps.clear();
    auto waitPrompt = [&](const std::string& keys) -> bool {
        if (!keys.empty() && !s.Send(keys)) {
            error = "could not send " + keys;
            return false;
        }
        bool ok = s.WaitEndsWith(PromptEnd, stepSeconds);
        steps.push_back({keys, s.Received()});
        s.Clear();
        if (!ok) error = "no prompt after keys \"" + keys + "\"";
        return ok;
    };
    auto expect = [&](std::string_view prompt) -> bool {
        if (AtPrompt(steps.back().Output, prompt)) return true;
        error = "expected the prompt \"" + std::string(prompt) + "\" after keys \"" + steps.back().Keys + "\"";
        return false;
    };
    if (!waitPrompt("") || !expect(TitlePrompt)) return false;
    if (!waitPrompt("\r") || !expect(MenuPrompt)) return false;
    if (!waitPrompt("C\r") || !expect(TopicPrompt)) return false;
    if (!waitPrompt("1\r") || !expect(MenuPrompt)) return false;
    if (!waitPrompt("P\r") || !expect(BoardPrompt)) return false;
    bool over = false;
    for (const char* keys : {"T\r", "=\r", "N\r", "=\r", "S\r", "=\r", "R\r", "=\r", "L\r"}) {
        if (!waitPrompt(keys)) return false;
        if (AtPrompt(steps.back().Output, ContinuePrompt)) {
            over = true;  // the last letter was found
            break;
        }
        if (!expect(BoardPrompt)) return false;
    }
    if (!over && (!waitPrompt("*\r") || !expect(ContinuePrompt))) return false;
    if (!waitPrompt("\r") || !expect(MenuPrompt)) return false;
    if (!waitPrompt("Q\r") || !expect(ScoresPrompt)) return false;
    beforeLast();
    if (!s.Send("\r")) {
        error = "could not send the last key";
        return false;
    }
    bool ended = s.WaitLineEnd(stepSeconds);
    steps.push_back({"\r", s.Received()});
    s.Clear();
    if (!ended) error = "the program did not end after the last key";
    return ended;
}

// Plays recorded steps against the baseline replay: sends each step's keys
// and waits for exactly its bytes; then waits for the line to close.
inline bool ReplayRound(Session& s, const std::vector<Step>& steps, std::string& error, double stepSeconds) {
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i].Keys.empty() && !s.Send(steps[i].Keys)) {
            error = "could not send keys to the baseline";
            return false;
        }
        if (!s.WaitBytes(steps[i].Output.size(), stepSeconds) || s.Received() != steps[i].Output) {
            error = "the baseline's step " + std::to_string(i) + " differs";
            return false;
        }
        s.Clear();
    }
    return true;
}

// The file the baseline replays: "LFRP", the step count, then per step the
// key count, the output length, the keys and the output (lengths as 32-bit
// native numbers).
inline std::string WriteReplayFile(const std::string& dir, const std::string& name, const std::vector<Step>& steps) {
    std::string path = dir + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto number = [&](uint32_t n) { out.write(reinterpret_cast<const char*>(&n), sizeof n); };
    out.write("LFRP", 4);
    number(static_cast<uint32_t>(steps.size()));
    for (const Step& step : steps) {
        number(static_cast<uint32_t>(step.Keys.size()));
        number(static_cast<uint32_t>(step.Output.size()));
        out << step.Keys << step.Output;
    }
    return path;
}

// ---- many sessions at a prompt -----------------------------------------------

using Sessions = std::vector<std::unique_ptr<Session>>;

// Starts `count` sessions of lfall (taken past the title screen to the main
// menu's prompt) or of the baseline in `baselineMode` (up to its "ready"),
// all at once, and waits in one poll() over them until every one is there.
inline bool StartAtPrompt(Sessions& sessions, int count, bool lfall, const DoorDir& dir,
                          const std::string& baselineMode, double seconds, std::string& error) {
    sessions.clear();
    for (int i = 0; i < count; ++i) {
        sessions.push_back(std::make_unique<Session>());
        if (lfall)
            sessions.back()->Start(LfallArgs(dir), dir.Path());
        else
            sessions.back()->Start({BaselinePath(), baselineMode}, dir.Path());
    }
    std::vector<int> stage(sessions.size(), 0);  // lfall: 0 title, 1 menu, 2 there
    size_t there = 0;
    double deadline = Now() + seconds;
    std::vector<pollfd> entries;
    std::vector<size_t> which;
    while (there < sessions.size()) {
        entries.clear();
        which.clear();
        for (size_t i = 0; i < sessions.size(); ++i)
            if (stage[i] < 2) {
                entries.push_back({sessions[i]->Master(), POLLIN, 0});
                which.push_back(i);
            }
        int left = MsUntil(deadline);
        if (left == 0) {
            error = std::to_string(sessions.size() - there) + " of " + std::to_string(sessions.size()) +
                    " sessions did not reach their prompt in time";
            return false;
        }
        if (poll(entries.data(), entries.size(), left) <= 0) continue;
        for (size_t k = 0; k < entries.size(); ++k) {
            if (entries[k].revents == 0) continue;
            size_t i = which[k];
            Session& s = *sessions[i];
            s.Drain();
            if (!lfall) {
                if (s.Received().find("ready\r\n") != std::string::npos) {
                    stage[i] = 2;
                    ++there;
                    s.Clear();
                }
            } else if (stage[i] == 0 && AtPrompt(s.Received(), TitlePrompt)) {
                s.Clear();
                if (!s.Send("\r")) {
                    error = "could not send ENTER";
                    return false;
                }
                stage[i] = 1;
            } else if (stage[i] == 1 && AtPrompt(s.Received(), MenuPrompt)) {
                stage[i] = 2;
                ++there;
                s.Clear();
            }
            if (s.LineEnded() && stage[i] < 2) {
                error = "a session ended before its prompt";
                return false;
            }
        }
    }
    return true;
}

// Ends every program (SIGKILL: the door's own hang-up takes seconds, its
// closing pauses are not what is measured), then reaps them.
inline void StopAll(Sessions& sessions) {
    for (auto& s : sessions) s->Kill();
    sessions.clear();
}

// ---- /proc ------------------------------------------------------------------

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// utime + stime in clock ticks (fields 14 and 15 of /proc/<pid>/stat).
inline long long CpuTicks(pid_t pid) {
    std::string text = ReadText("/proc/" + std::to_string(pid) + "/stat");
    size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atoll(field.c_str());
        if (i == 15) stime = std::atoll(field.c_str());
    }
    return utime + stime;
}

// The process's threads, as /proc/<pid>/task/<tid> directories.
inline std::vector<std::string> TaskDirs(pid_t pid) {
    std::vector<std::string> dirs;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        dirs.push_back(entry.path().string());
    return dirs;
}

// Time on the CPU in nanoseconds, from the scheduler (finer than ticks),
// all threads.
inline long long CpuNs(pid_t pid) {
    long long total = 0;
    for (const std::string& task : TaskDirs(pid)) {
        std::istringstream in(ReadText(task + "/schedstat"));
        long long ns = 0;
        in >> ns;
        total += ns;
    }
    return total;
}

// A number field of a /proc file in "Name:  value" lines (kB for memory).
inline long long ProcField(const std::string& path, const std::string& name) {
    std::istringstream in(ReadText(path));
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, name.size(), name) == 0 && line.size() > name.size() && line[name.size()] == ':')
            return std::atoll(line.c_str() + name.size() + 1);
    return -1;
}
inline long long StatusField(pid_t pid, const std::string& name) {
    return ProcField("/proc/" + std::to_string(pid) + "/status", name);
}
// Voluntary context switches (the thread slept and was woken), all threads.
inline long long Wakeups(pid_t pid) {
    long long total = 0;
    for (const std::string& task : TaskDirs(pid)) total += ProcField(task + "/status", "voluntary_ctxt_switches");
    return total;
}
inline long long PssKb(pid_t pid) { return ProcField("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss"); }

inline double CpuSeconds(const rusage& use) {
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// ---- strace -------------------------------------------------------------------

inline bool HaveStrace() {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/strace").c_str(), X_OK) == 0) return true;
    return false;
}

inline std::vector<std::string> UnderStrace(const std::string& log, std::vector<std::string> argv) {
    std::vector<std::string> whole = {"strace", "-f", "-qq", "-e", "trace=write,read", "-e", "signal=none",
                                      "-s", "0", "-o", log};
    whole.insert(whole.end(), argv.begin(), argv.end());
    return whole;
}

// Counts from an strace log of write and read calls: writes to the
// caller's descriptor (1) and reads that found nothing (EAGAIN), split at
// the write that completes the first `splitBytes` bytes to the caller.
struct SyscallCount {
    long long Writes = 0, EmptyReads = 0, Reads = 0, Bytes = 0, OtherWrites = 0;
};
struct SyscallSplit {
    SyscallCount Before, After;
};

inline SyscallSplit CountStraceLog(const std::string& path, long long splitBytes) {
    SyscallSplit split;
    std::map<long, std::pair<std::string, int>> pending;  // pid -> unfinished call, fd
    std::istringstream in(ReadText(path));
    std::string line;
    long long callerBytes = 0;
    bool after = false;
    for (int guard = 0; guard < 50000000 && std::getline(in, line); ++guard) {
        char* rest = nullptr;
        long pid = std::strtol(line.c_str(), &rest, 10);
        std::string_view text(rest ? rest : line.c_str());
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        std::string call;
        int fd = -1;
        if (text.starts_with("<... ")) {
            auto it = pending.find(pid);
            if (it == pending.end()) continue;
            call = it->second.first;
            fd = it->second.second;
            pending.erase(it);
        } else {
            size_t paren = text.find('(');
            if (paren == std::string_view::npos) continue;
            call = std::string(text.substr(0, paren));
            fd = std::atoi(std::string(text.substr(paren + 1, 12)).c_str());
            if (text.find("<unfinished ...>") != std::string_view::npos) {
                pending[pid] = {call, fd};
                continue;
            }
        }
        if (call != "write" && call != "read") continue;
        // The result: ")       = 17", ") = -1 EAGAIN (Resource ...)"; with
        // "-s 0" no argument holds " = ".
        size_t equals = text.rfind(" = ");
        if (equals == std::string_view::npos) continue;
        long long result = std::atoll(std::string(text.substr(equals + 3, 24)).c_str());
        SyscallCount& count = after ? split.After : split.Before;
        if (call == "write") {
            if (fd == 1) {
                ++count.Writes;
                if (result > 0) {
                    count.Bytes += result;
                    callerBytes += result;
                }
                if (!after && callerBytes >= splitBytes) after = true;
            } else {
                ++count.OtherWrites;
            }
        } else {
            ++count.Reads;
            if (result < 0 && text.find("EAGAIN") != std::string_view::npos) ++count.EmptyReads;
        }
    }
    return split;
}

}  // namespace bench
