#include "dropfile_fixture.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include "harness/door_state.h"
#include "door/dooropen.h"
#include "console/screen.h"
#include "console/window.h"
#include "platform/clock.h"
#include "door/doorclose.h"
#include "gatewright/session.h"
#include "gatewright/testkit/door_process.h"
#include "serial/com.h"
#include "serial/line.h"

namespace {

std::string Collapsed(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ') continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

void DropFileTest::SetUp() {
    StartDoorLibrary();
    SetFakeClock(EpochMsOf(2026, 3, 10, 12, 0, 0));
    MarkSessionStart();
    DoorSession.SysopFirstName = "Morgan";
    DoorSession.SysopLastName = "Vale";
    dir_ = MakeTempDir();
}

void DropFileTest::TearDown() {
    ResetDoorLibrary();
    caller_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

std::string DropFileTest::PutDropFile(const std::string& name, std::string_view bytes) {
    std::string path = dir_ + "/" + name;
    WriteFile(path, bytes);
    DoorSession.DropFilePath = path;
    return path;
}

void DropFileTest::UseCallerTerminal() {
    caller_.emplace();  // the driver opens the slave by its path
    ASSERT_TRUE(caller_->IsOpen());
    CallerLine.PortPath = caller_->SlavePath();
}

std::string DropFileTest::CallerReceivedUntil(std::string_view ending) {
    caller_->ReadUntil([&](const std::string& held) { return held.ends_with(ending); }, 20000);
    return caller_->TakeHeld();
}

void DropFileTest::HangUp() { caller_->HangUp(); }

bool DropFileTest::LocalScreenShows(std::string_view text) {
    std::string all;
    for (int row = 1; row <= ScreenRows; ++row) all += ScreenRowText(row);
    return Collapsed(all).find(Collapsed(text)) != std::string::npos;
}

std::string CrLf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::string HarbourDoorSys(const HarbourCaller& caller) {
    const std::string lines[] = {
        "COM1:", "38400", caller.DataBits, std::to_string(caller.Node), "N", "0", "0", "-1", "0", caller.Name,
        "Harbour Town", "555-0100", "555-0101", "SECRET", "20", "14", "03/01/24", std::to_string(caller.Minutes * 60),
        std::to_string(caller.Minutes), "GR", "24", "N", "1,2", "1", "12/31/25", "42", "Z", "3", "5", "120", "9999",
    };
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

BareLfDoorSys::BareLfDoorSys(const std::string& speed) {
    WriteFile(dir + "/door.cfg", dir + "/door.sys\nThe Test Board\nMorgan\nVale\n");
    const std::string lines[] = {"COM1:", speed, "8", "1", "N", "0", "0", "-1", "-1", "JOHN CALLER",
                                 "Springfield", "555-0100", "555-0101", "SECRET", "10", "5",
                                 "12-01-26", "3600", "60", "GR", "24", "N", "1", "1", "12-31-99", "7",
                                 "Z", "0", "0", "0", "9999"};
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    WriteFile(dir + "/door.sys", text);
}

bool BareLfDoorSys::WrittenBack() const { return ReadFile(dir + "/door.sys").find("\r\n") != std::string::npos; }

ReplacementCounter::ReplacementCounter(const std::string& directory, const std::string& name)
    : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)), name_(name) {
    if (fd_ >= 0) inotify_add_watch(fd_, directory.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
}

ReplacementCounter::~ReplacementCounter() {
    if (fd_ >= 0) close(fd_);
}

int ReplacementCounter::Count() {
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (char* p = buffer; p < buffer + n;) {
            auto* event = reinterpret_cast<inotify_event*>(p);
            // A rename onto the name, or the file written in place.
            if (event->len > 0 && name_ == event->name) ++count_;
            p += sizeof(inotify_event) + event->len;
        }
    }
    return count_;
}

SessionDir MakeSessionDir(const std::string& dropName, const std::string& dropBytes) {
    SessionDir dir{MakeTempDir(), ""};
    dir.DropFile = dir.Path + "/" + dropName;
    WriteFile(dir.DropFile, dropBytes);
    std::string config = dir.DropFile + "\r\nThe Lantern Room\r\nMorgan\r\nVale\r\n\r\nreserved\r\nreserved\r\n";
    const char* phrases[] = {"LIGHTHOUSE KEEPER", "RIVER DELTA", "PLUM JAM", "SLOW AND STEADY", "TEAPOT"};
    for (int k = 1; k <= 5; ++k) {
        std::string file = dir.Path + "/topic" + std::to_string(k) + ".txt";
        std::string phrase = phrases[k - 1];
        phrase.resize(50, ' ');
        WriteFile(file, "* puzzles for the drop-file sessions\r\n" + phrase + "A fresh hint\r\nEND\r\n");
        config += file + "\r\nTopic " + std::to_string(k) + "\r\n";
    }
    WriteFile(dir.Config(), config);
    return dir;
}

DoorProcessOptions SessionOptions(const SessionDir& dir, std::vector<std::string> extra) {
    DoorProcessOptions options;
    options.Args = {dir.Config()};
    options.Args.insert(options.Args.end(), extra.begin(), extra.end());
    options.WorkDir = dir.Path;
    options.Faketime = "@2026-03-10 12:00:00";
    return options;
}

void LeaveWithQ(DoorProcess& door) {
    constexpr int Wait = 20000;
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to Continue", Wait))
        << door.CallerScreen().Text() << door.SysopScreen().Text();
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Command: V,P,C,Q:", Wait)) << door.CallerScreen().Text();
    door.SendCaller("Q\r");
    ASSERT_TRUE(door.WaitCallerText("Hit ENTER to continue", Wait)) << door.CallerScreen().Text();
    door.SendCaller("\r");
    ASSERT_TRUE(door.WaitCallerText("Please wait . . .", Wait)) << door.CallerScreen().Text();
    EXPECT_EQ(door.WaitExit(Wait), 0);
}
