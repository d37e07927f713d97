// A pseudo-terminal opened as the sysop's terminal for console tests. A
// reader thread drains the master side (so ncurses never blocks on a full
// buffer) into the raw byte record and a libvterm screen; the waits sleep
// on a condition variable until the output holds what is wanted.
#pragma once

#include "gatewright/testkit/door_process.h"
#include "gatewright/testkit/pseudo_terminal.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class SysopPty {
public:
    // A terminal of `rows` rows by 80 columns.
    explicit SysopPty(int rows = 25);
    ~SysopPty();
    SysopPty(const SysopPty&) = delete;
    SysopPty& operator=(const SysopPty&) = delete;

    const std::string& SlavePath() const { return terminal_.SlavePath(); }
    int SlaveFd() const { return terminal_.Slave(); }
    // Keys as the terminal sends them.
    void Type(std::string_view bytes);

    // Waits until `test` holds for the screen and the raw bytes; false on
    // time-out.
    bool WaitFor(const std::function<bool(const VtScreen&, const std::string&)>& test, int timeoutMs = 10000);
    bool WaitScreenText(std::string_view text, int timeoutMs = 10000);
    bool WaitBytes(std::string_view bytes, int timeoutMs = 10000);
    // Runs `look` on the screen while the reader is held off.
    void Inspect(const std::function<void(const VtScreen&)>& look);
    std::string Bytes();
    void ClearBytes();

private:
    void Read();

    PseudoTerminal terminal_;
    int stop_[2] = {-1, -1};
    std::mutex lock_;
    std::condition_variable changed_;
    std::string bytes_;
    int rows_;
    VtScreen screen_;
    std::thread reader_;
};

// Reads a local key, waiting (in poll on the terminal) until one comes.
std::string AwaitLocalKey(int terminalFd, int timeoutMs = 10000);
