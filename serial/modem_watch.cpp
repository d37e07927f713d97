#include "serial/modem_watch.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "serial/modem_lines.h"

namespace {

// The thread's stop signal: its handler does nothing, so that a blocked
// TIOCMIWAIT or sleep comes back with EINTR and the thread sees it should
// end. Installed without SA_RESTART for that reason.
int StopSignal() { return SIGRTMIN + 5; }

void Nothing(int) {}

void InstallStopHandler() {
    struct sigaction action {};
    action.sa_handler = Nothing;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(StopSignal(), &action, nullptr);
}

constexpr int WatchedLines = TIOCM_CD | TIOCM_DSR | TIOCM_CTS | TIOCM_RI;

}  // namespace

uint32_t CarrierDropsBetween(bool before, bool after, int transitions) {
    if (transitions < 0) return before && !after ? 1 : 0;
    // Edges alternate, starting from the level before: from high the odd
    // ones fall, from low the even ones.
    uint32_t n = static_cast<uint32_t>(transitions);
    uint32_t falls = before ? (n + 1) / 2 : n / 2;
    // A count that disagrees with the levels (an edge the driver missed)
    // still owes the drop the levels show.
    if (falls == 0 && before && !after) falls = 1;
    return falls;
}

bool ModemWatch::Start(int fd) {
    Stop();
    int lines = 0;
    if (ReadModemLines(fd, lines) != 0) return false;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    fd_ = fd;
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    stopping_ = false;
    finished_ = false;
    polling_ = false;
    drops_ = 0;
    haveLook_ = false;
    Look();

    InstallStopHandler();
    // The new thread starts with every signal blocked and unblocks only its
    // stop signal; the caller's mask is put back at once.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    int made = pthread_create(&thread_, nullptr, Run, this);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    if (made != 0) {
        close(wakeRead_);
        close(wakeWrite_);
        wakeRead_ = wakeWrite_ = fd_ = -1;
        return false;
    }
    running_ = true;
    return true;
}

void ModemWatch::Stop() {
    if (!running_) return;
    stopping_ = true;
    // The signal may arrive just before the thread blocks again; it checks
    // the flag before every block, and the signal is sent again until the
    // thread has gone (each try waits up to 20 ms on the pipe, 50 tries).
    for (int tries = 0; tries < 50 && !finished_.load(); ++tries) {
        pthread_kill(thread_, StopSignal());
        pollfd done{wakeRead_, POLLIN, 0};
        poll(&done, 1, 20);
        Drain();
    }
    if (finished_.load()) {
        pthread_join(thread_, nullptr);
    } else {
        pthread_detach(thread_);  // stuck in the driver: left to the exit
    }
    running_ = false;
    close(wakeRead_);
    close(wakeWrite_);
    wakeRead_ = wakeWrite_ = fd_ = -1;
}

void ModemWatch::Drain() {
    if (wakeRead_ < 0) return;
    char bytes[64];
    while (read(wakeRead_, bytes, sizeof bytes) > 0) {
    }
}

void* ModemWatch::Run(void* self) {
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, StopSignal());
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    auto* watch = static_cast<ModemWatch*>(self);
    watch->Watch();
    watch->finished_ = true;
    watch->Notify();
    return nullptr;
}

void ModemWatch::Notify() {
    char byte = 1;
    [[maybe_unused]] ssize_t ignored = write(wakeWrite_, &byte, 1);
}

bool ModemWatch::Look() {
    int lines = 0;
    if (ReadModemLines(fd_, lines) != 0) return false;
    bool carrier = (lines & TIOCM_CD) != 0;
    serial_icounter_struct counts {};
    bool haveCount = ReadModemCounts(fd_, counts) == 0;
    bool changed = false;
    if (haveLook_) {
        int transitions = haveCount && haveCount_ ? counts.dcd - dcdCount_ : -1;
        uint32_t falls = CarrierDropsBetween(carrier_, carrier, transitions);
        if (falls > 0) drops_ += falls;
        changed = falls > 0 || transitions > 0 || ((lines ^ lines_) & WatchedLines) != 0;
    }
    haveLook_ = true;
    carrier_ = carrier;
    lines_ = lines;
    haveCount_ = haveCount;
    if (haveCount) dcdCount_ = counts.dcd;
    return changed;
}

void ModemWatch::Watch() {
    while (!stopping_.load()) {
        if (!polling_.load()) {
            int result = WaitModemChange(fd_, WatchedLines);
            if (result == 0 || errno == EINTR) {
                if (Look()) Notify();
                continue;
            }
            if (errno == EIO) {
                // The line is gone (the adapter was unplugged): say so once.
                Look();
                Notify();
                return;
            }
            polling_ = true;
        }
        timespec second{1, 0};
        nanosleep(&second, nullptr);
        if (stopping_.load()) break;
        if (Look()) Notify();
    }
}
