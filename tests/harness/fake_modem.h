// A fake modem for a pseudo-terminal: the state file the door's setting
// LFALL_MODEM_LINES names (serial/modem_lines.h has its format), written by
// the test, and the door's events read back. The environment a child needs
// to see modem lines on its caller's pseudo-terminal, and the carrier switch.
#pragma once

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

class FakeModem {
public:
    // `dir` is a directory of the test's own. The lines stand in for those
    // of every tty the door's serial driver takes as the caller's line.
    explicit FakeModem(std::string dir) : dir_(std::move(dir)) { Write(); }

    // Waits until a watcher sleeps in the wait for a change (the door marks it),
    // and clears the mark for the next time. False after `timeoutMs`.
    bool WaitWatched(int timeoutMs = 5000) {
        std::string mark = StatePath() + ".waiting";
        int watch = inotify_init1(IN_CLOEXEC);
        inotify_add_watch(watch, dir_.c_str(), IN_CREATE | IN_CLOSE_WRITE);
        bool seen = access(mark.c_str(), F_OK) == 0;
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!seen) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd ready{watch, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(left.count())) > 0) {
                char events[4096];
                [[maybe_unused]] ssize_t got = read(watch, events, sizeof events);
            }
            seen = access(mark.c_str(), F_OK) == 0;
        }
        close(watch);
        if (seen) unlink(mark.c_str());
        return seen;
    }

    // Raises or drops DCD; each change counts one transition.
    void SetCarrier(bool on) {
        if (on != carrier_) ++transitions_;
        carrier_ = on;
        Write();
    }
    // The bytes the line's output queue holds from now on (TIOCOUTQ).
    void SetOutputQueue(int bytes) {
        outq_ = bytes;
        Write();
    }
    // What the door did to the line's output and settings, in order ("outq
    // <n>", "flush-output", "tcsetattr").
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        if (FILE* file = std::fopen((StatePath() + ".events").c_str(), "r")) {
            char line[128];
            while (std::fgets(line, sizeof line, file)) {
                std::string event = line;
                if (!event.empty() && event.back() == '\n') event.pop_back();
                events.push_back(event);
            }
            std::fclose(file);
        }
        return events;
    }

    // Drops DCD and raises it again before anyone looks.
    void Blip() {
        transitions_ += 2;
        Write();
    }

    // Variables to add to the child's environment: "NAME=value" entries, as
    // DoorProcessOptions::Env takes them.
    std::vector<std::string> Environment() const { return {"LFALL_MODEM_LINES=" + StatePath()}; }

    std::string StatePath() const { return dir_ + "/modem.state"; }

private:
    void Write() {
        std::string temp = dir_ + "/modem.state.new";
        if (FILE* file = std::fopen(temp.c_str(), "w")) {
            std::fprintf(file, "%d %d %d\n", carrier_ ? 1 : 0, transitions_, outq_);
            std::fclose(file);
            std::rename(temp.c_str(), StatePath().c_str());
        }
    }

    std::string dir_;
    bool carrier_ = true;
    int transitions_ = 0;
    int outq_ = 0;
};
