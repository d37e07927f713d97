// A preload library that gives one pseudo-terminal the modem lines of a
// serial port, so whole-process tests can drop the carrier under a running
// door. Pseudo-terminals have no DCD; with this library loaded (LD_PRELOAD)
// the tty named by LFALL_FAKE_MODEM_TTY (by default: every pseudo-terminal
// slave that is no session's controlling terminal, which in a test is the
// caller's line and not the sysop's terminal) answers TIOCMGET, TIOCMBIS,
// TIOCMBIC, TIOCMSET, TIOCMIWAIT and TIOCGICOUNT like a serial port whose
// lines are kept in the file LFALL_FAKE_MODEM_STATE.
//
// The state file holds "<dcd> <transitions> <outq>\n": DCD (0 or 1), how
// many times it has changed, and the bytes the line's output queue holds
// (TIOCOUTQ answers it; a real UART sends them at the line's speed, here
// the test decides when they are gone). A test changes it by writing a new file beside it
// and renaming it over the old one (fake_modem.h has the helper). TIOCMIWAIT
// sleeps on inotify until the count moves, so the watcher blocks as it would
// on a real port; a signal ends the sleep with EINTR as on a real port. When
// it has begun to sleep it creates "<state file>.waiting", so a test can
// change the lines only once somebody is watching them.
// DSR and CTS are always on; DTR and RTS remember what the door set.
//
// What the door does to the line's output and settings is appended to
// "<state file>.events", one event a line, so a test can check their order:
// "outq <n>" for each TIOCOUTQ, "flush-output" for tcflush of the output,
// "tcsetattr" for each change of the settings.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <linux/serial.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

static int (*real_ioctl)(int, unsigned long, ...);
static int outputLines = TIOCM_DTR | TIOCM_RTS;

static int IsFakedTty(int fd) {
    if (!getenv("LFALL_FAKE_MODEM_STATE")) return 0;
    struct stat mine;
    if (fstat(fd, &mine) != 0 || !S_ISCHR(mine.st_mode)) return 0;
    const char* path = getenv("LFALL_FAKE_MODEM_TTY");
    if (path && *path) {
        struct stat named;
        return stat(path, &named) == 0 && mine.st_rdev == named.st_rdev;
    }
    // Unix 98 pseudo-terminal slaves have majors 136 to 143.
    unsigned major = (unsigned)(mine.st_rdev >> 8) & 0xfff;
    if (major < 136 || major > 143) return 0;
    pid_t session = 0;
    return real_ioctl(fd, TIOCGSID, &session) != 0;
}

// Reads the state file; 0 on success. A file without the queue has none.
static int ReadFullState(int* dcd, int* transitions, int* outq) {
    const char* path = getenv("LFALL_FAKE_MODEM_STATE");
    if (!path) return -1;
    FILE* file = fopen(path, "re");
    if (!file) return -1;
    *outq = 0;
    int ok = fscanf(file, "%d %d %d", dcd, transitions, outq) >= 2;
    fclose(file);
    return ok ? 0 : -1;
}

static int ReadState(int* dcd, int* transitions) {
    int outq = 0;
    return ReadFullState(dcd, transitions, &outq);
}

static void NoteEvent(const char* event) {
    const char* path = getenv("LFALL_FAKE_MODEM_STATE");
    if (!path) return;
    char events[PATH_MAX];
    snprintf(events, sizeof events, "%s.events", path);
    FILE* file = fopen(events, "ae");
    if (!file) return;
    fprintf(file, "%s\n", event);
    fclose(file);
}

static int Lines(void) {
    int dcd = 0, transitions = 0;
    if (ReadState(&dcd, &transitions) != 0) dcd = 0;
    return outputLines | TIOCM_DSR | TIOCM_CTS | (dcd ? TIOCM_CD : 0);
}

// Sleeps until the transition count differs from the one at entry.
static int WaitForChange(void) {
    int dcd = 0, start = 0, now = 0;
    const char* path = getenv("LFALL_FAKE_MODEM_STATE");
    if (!path) return errno = EINVAL, -1;
    char dir[PATH_MAX];
    snprintf(dir, sizeof dir, "%s", path);
    char* slash = strrchr(dir, '/');
    if (slash) *slash = '\0'; else snprintf(dir, sizeof dir, ".");
    int watch = inotify_init1(IN_CLOEXEC);
    if (watch < 0) return -1;
    if (inotify_add_watch(watch, dir, IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        close(watch);
        return -1;
    }
    if (ReadState(&dcd, &start) != 0) start = -1;
    // Tells the test that a watcher is blocked now: a change from here on
    // is seen (a real port has the same window between a look at the lines
    // and the call).
    char waiting[PATH_MAX];
    snprintf(waiting, sizeof waiting, "%s.waiting", path);
    FILE* mark = fopen(waiting, "we");
    if (mark) fclose(mark);
    for (;;) {
        char events[4096];
        ssize_t got = read(watch, events, sizeof events);
        if (got < 0) {
            int error = errno;
            close(watch);
            errno = error;
            return -1;  // EINTR from a signal, as a real port gives
        }
        if (ReadState(&dcd, &now) == 0 && now != start) break;
    }
    close(watch);
    return 0;
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (!real_ioctl) real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    if (request == TIOCGSID || !IsFakedTty(fd)) return real_ioctl(fd, request, arg);
    switch (request) {
        case TIOCMGET:
            *(int*)arg = Lines();
            return 0;
        case TIOCMBIS:
            outputLines |= *(int*)arg & (TIOCM_DTR | TIOCM_RTS);
            return 0;
        case TIOCMBIC:
            outputLines &= ~(*(int*)arg & (TIOCM_DTR | TIOCM_RTS));
            return 0;
        case TIOCMSET:
            outputLines = *(int*)arg & (TIOCM_DTR | TIOCM_RTS);
            return 0;
        case TIOCMIWAIT:
            return WaitForChange();
        case TIOCOUTQ: {
            int dcd = 0, transitions = 0, outq = 0;
            ReadFullState(&dcd, &transitions, &outq);
            *(int*)arg = outq;
            char event[32];
            snprintf(event, sizeof event, "outq %d", outq);
            NoteEvent(event);
            return 0;
        }
        case TIOCGICOUNT: {
            struct serial_icounter_struct* counts = arg;
            int dcd = 0, transitions = 0;
            ReadState(&dcd, &transitions);
            memset(counts, 0, sizeof *counts);
            counts->dcd = transitions;
            return 0;
        }
        default:
            return real_ioctl(fd, request, arg);
    }
}

int tcsetattr(int fd, int when, const struct termios* settings) {
    static int (*real)(int, int, const struct termios*);
    if (!real) real = (int (*)(int, int, const struct termios*))dlsym(RTLD_NEXT, "tcsetattr");
    if (!real_ioctl) real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    if (IsFakedTty(fd)) NoteEvent("tcsetattr");
    return real(fd, when, settings);
}

int tcflush(int fd, int queue) {
    static int (*real)(int, int);
    if (!real) real = (int (*)(int, int))dlsym(RTLD_NEXT, "tcflush");
    if (!real_ioctl) real_ioctl = (int (*)(int, unsigned long, ...))dlsym(RTLD_NEXT, "ioctl");
    if (IsFakedTty(fd) && (queue == TCOFLUSH || queue == TCIOFLUSH)) NoteEvent("flush-output");
    return real(fd, queue);
}
