// Fixture for the drop-file tests: a fresh temporary directory for the
// drop file, the two local windows as the start-up defines them, a clock
// standing at noon of a fixed day, and on request a pseudo-terminal as the
// caller's line so that a remote session's line really opens.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gatewright/testkit/door_process.h"
#include "gatewright/testkit/pseudo_terminal.h"

class DropFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the drop file under `name` in the test's directory and points
    // `DropFilePath` at it.
    std::string PutDropFile(const std::string& name, std::string_view bytes);

    // A pseudo-terminal as the caller's line (PORT=<slave>), kept open on
    // the master side so the carrier stays.
    void UseCallerTerminal();
    // Everything the caller has received, read until it ends with `ending`
    // (or a generous time-out).
    std::string CallerReceivedUntil(std::string_view ending);
    void HangUp();

    // Whether the local screen shows the text; runs of blanks count as one,
    // so a line wrapped at the window's edge is still found.
    static bool LocalScreenShows(std::string_view text);

    std::string dir_;
    std::optional<PseudoTerminal> caller_;
};

// A session directory for whole runs of lfall: the drop file, lfall.cfg
// pointing at it (high scores in the directory itself), five small puzzle
// files.
struct SessionDir {
    std::string Path;
    std::string DropFile;
    std::string Config() const { return Path + "/lfall.cfg"; }
};
SessionDir MakeSessionDir(const std::string& dropName, const std::string& dropBytes);

// lfall on the session directory's configuration, run in that directory at
// noon on 10 March 2026 (faketime), with `extra` arguments.
DoorProcessOptions SessionOptions(const SessionDir& dir, std::vector<std::string> extra = {});

// A whole session to its end: Enter at the title, Q at the menu, Enter
// after the high-score list, the goodbye and exit status 0.
void LeaveWithQ(DoorProcess& door);

// Runs `action`, which must end the program; its exit status, or -1 when
// it returned.
template <class Action>
int EndStatusOf(Action&& action);

// Lines joined with CR LF, each line ended.
std::string CrLf(std::initializer_list<std::string_view> lines);

// DOOR.SYS (31 lines, CR LF) for a remote caller from Harbour Town on COM1
// at 38400 with ANSI graphics, page bell on.
struct HarbourCaller {
    std::string Name;
    int Node = 3;
    int Minutes = 45;
    std::string DataBits = "8";
};
std::string HarbourDoorSys(const HarbourCaller& caller);

// A directory for a driver on the door library: door.cfg naming door.sys,
// and door.sys for a remote caller on COM1 at `speed` written with bare LF
// line ends. The door writes it back with CR LF, so the line ends show
// whether the write-back ran.
struct BareLfDoorSys {
    explicit BareLfDoorSys(const std::string& speed);
    std::string dir = MakeTempDir();
    bool WrittenBack() const;
};

// Counts the times a file is put in place in a directory (a rename onto
// it), so a test can tell a drop file was written back once.
class ReplacementCounter {
public:
    ReplacementCounter(const std::string& directory, const std::string& name);
    ~ReplacementCounter();
    ReplacementCounter(const ReplacementCounter&) = delete;
    ReplacementCounter& operator=(const ReplacementCounter&) = delete;
    int Count();

private:
    int fd_ = -1;
    std::string name_;
    int count_ = 0;
};

#include "platform/lifecycle.h"

template <class Action>
int EndStatusOf(Action&& action) {
    try {
        action();
    } catch (const ProgramEnd& end) {
        return end.Status;
    }
    return -1;
}
