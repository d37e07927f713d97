// The test kit's door under test: runs a door program on pseudo-terminals
// the way a BBS and a sysop would, and renders what each side sees with
// libvterm.
//
//  - The sysop's terminal: a pseudo-terminal that is the child's controlling
//    terminal (and its standard input, output and error unless the caller is
//    on standard I/O), TERM=xterm, 80 x 25.
//  - The caller: a second pseudo-terminal whose slave path is passed as
//    "PORT=<path>" (or, with `StdioCaller`, the child's standard input and
//    output, with the "STDIO" keyword passed), or a connected socket the
//    test gives (`CallerSocket`), which becomes the child's standard input
//    and output, also with "STDIO".
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct termios;
struct VTermScreen;

// A terminal emulator screen (libvterm), 25 rows by 80 columns by default.
class VtScreen {
public:
    explicit VtScreen(int rows = 25, int columns = 80);
    ~VtScreen();
    VtScreen(const VtScreen&) = delete;
    VtScreen& operator=(const VtScreen&) = delete;

    void Feed(std::string_view bytes);
    // One row (1-based) as text, `columns` characters, trailing blanks kept.
    std::string Row(int row) const;
    // All rows joined with '\n'.
    std::string Text() const;
    // On one row, or wrapped from the end of a row onto the next.
    bool Contains(std::string_view text) const;
    // PC colour numbers (0-15 foreground, 0-7 background) of a cell, mapped
    // from the ANSI colour and bold: bold + ANSI 33 gives 14 (yellow).
    int Foreground(int row, int column) const;
    int Background(int row, int column) const;
    bool Blink(int row, int column) const;
    void Cursor(int& row, int& column) const;  // 1-based
    // Take bytes 128-255 as the PC character set (code page 437), as a BBS
    // caller's terminal does, instead of UTF-8; Row then shows them as their
    // Unicode forms (0xC9 as U+2554).
    void SetCp437(bool on) { cp437_ = on; }

private:
    int rows_, columns_;
    bool cp437_ = false;
    VTerm* vt_;
    VTermScreen* screen_;
};

struct DoorProcessOptions {
    std::string Program;                 // the door (in this project's own tests: default lfall)
    std::vector<std::string> Args;       // the command line after the program name
    std::string WorkDir;                 // default: the current directory
    bool CallerOnPort = true;            // add "PORT=<caller pty slave>"
    bool StdioCaller = false;            // caller on stdin/stdout, add "STDIO"
    bool SysopTerminal = true;           // a controlling terminal for the sysop
    std::vector<std::string> Env;        // extra "NAME=value" entries
    // Non-empty: the door's clock, "<start> [x<rate>]" as LFALL_CLOCK takes
    // it ("@2024-03-05 10:00:00", "+0 x10"), starting when the door starts.
    std::string Faketime;
    bool CallerCp437 = false;            // the caller's screen takes bytes as code page 437
    bool CallerLineMode = false;         // the caller's pty left in line mode with echo (else raw)
    // A connected socket for the child's standard input and output; the
    // process takes it over (the test keeps the other end). -1: none.
    int CallerSocket = -1;
};

class DoorProcess {
public:
    explicit DoorProcess(DoorProcessOptions options);
    ~DoorProcess();  // kills the child if it still runs
    DoorProcess(const DoorProcess&) = delete;
    DoorProcess& operator=(const DoorProcess&) = delete;

    void SendCaller(std::string_view bytes);
    void SendSysop(std::string_view bytes);  // keys typed at the sysop's terminal

    // Wait (pumping both terminals) until the screen or raw stream holds the
    // text; false on time-out.
    bool WaitCallerText(std::string_view text, int timeoutMs = 5000);
    bool WaitSysopText(std::string_view text, int timeoutMs = 5000);
    bool WaitCallerBytes(std::string_view bytes, int timeoutMs = 5000);
    // Pumps both terminals for a while (collects output without waiting for
    // anything in particular).
    void Pump(int milliseconds);

    const std::string& CallerBytes() const { return callerBytes_; }
    const std::string& SysopBytes() const { return sysopBytes_; }
    // Forget the raw bytes collected so far (the screens keep their state).
    void ClearCallerBytes() { callerBytes_.clear(); }

    VtScreen& CallerScreen() { return callerScreen_; }
    VtScreen& SysopScreen() { return sysopScreen_; }

    // Waits for the child to end: its exit status, 128 + signal when killed
    // by a signal, or -1 on time-out.
    int WaitExit(int timeoutMs = 10000);
    bool Running();

    // Closes the caller's side of the line (a hang-up).
    void HangUpCaller();
    // The caller's side of the line as the door left it (its terminal
    // settings), while the test still holds it.
    bool CallerSettings(struct termios& settings) const;
    // From now on nothing reads the caller's side: a caller who stays
    // connected but stops reading, so the line's buffer fills up.
    void StopReadingCaller() { readCaller_ = false; }
    // Closes the sysop's terminal (the controlling terminal hangs up).
    void HangUpSysop();
    void Signal(int signalNumber);
    pid_t Pid() const { return pid_; }
    const std::string& PortPath() const { return portPath_; }

private:
    void PumpOnce(int timeoutMs);
    void Stop();
    void Reap(bool block);
    void Drain(int& master, std::string& bytes, VtScreen& screen);
    bool WaitFor(const std::function<bool()>& done, int timeoutMs);
    void WriteAll(int master, std::string_view bytes);

    pid_t pid_ = -1;
    int sysopMaster_ = -1;
    int callerMaster_ = -1;
    int callerSlave_ = -1;
    int pidFd_ = -1;  // wakes poll() when the child ends
    std::string portPath_;
    std::string callerBytes_, sysopBytes_;
    VtScreen callerScreen_, sysopScreen_;
    bool exited_ = false;
    bool readCaller_ = true;
    int exitStatus_ = -1;
};

// Small file helpers for fixtures.
std::string MakeTempDir();  // a fresh directory under /tmp, removed by nobody
void WriteFile(const std::string& path, std::string_view bytes);
std::string ReadFile(const std::string& path);
// The lines of a log the door kept in the file LFALL_LOG_FILE names, each
// without its local time stamp ("Jan  2 14:05:09 "), so "lfall[812]: ...";
// a line without a stamp in that shape is kept whole (and so fails a check
// on what follows). None when the file is not there.
std::vector<std::string> LogFileLines(const std::string& path);
// Key sequences an xterm sends, for SendSysop.
namespace SysopKeys {
inline constexpr std::string_view F3 = "\x1bOR";
inline constexpr std::string_view F4 = "\x1bOS";
inline constexpr std::string_view F5 = "\x1b[15~";
inline constexpr std::string_view F7 = "\x1b[18~";
inline constexpr std::string_view F8 = "\x1b[19~";
inline constexpr std::string_view F10 = "\x1b[21~";
inline constexpr std::string_view AltX = "\x1bx";
inline constexpr std::string_view AltN = "\x1bn";
inline constexpr std::string_view Esc = "\x1b";
}  // namespace SysopKeys
