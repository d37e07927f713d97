// Door start-up: windows, command tail, configuration lines 1 to 4, the
// drop-file kind, the start values and the drop-file reader.
#include "door/dooropen.h"

#include <cstdint>
#include <string>

#include "console/sysop.h"
#include "console/window.h"
#include "platform/clock.h"
#include "door/command_tail.h"
#include "door/config_file.h"
#include "door/door_server.h"
#include "door/door_start.h"
#include "door/dropfile_common.h"
#include "door/dropfile_items.h"
#include "door/dropfiles.h"
#include "gatewright/failure_report.h"
#include "gatewright/session.h"
#include "door/startup_messages.h"
#include "gatewright/display.h"
#include "session/session_end.h"
#include "term/status.h"
#include "session/text_helpers.h"
#include "serial/com.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"
#include "serial/connect_connection.h"
#include "serial/line.h"
#include "term/caller_utf8.h"
#include "term/codes.h"
#include "term/utf8_probe.h"
#include "watch/watch_publisher.h"

namespace {

constexpr int LightRed = 12;

// SIGTERM or SIGHUP, or in local mode the sysop's terminal going away (the
// wait runs this once for any of them): a forced exit, closed in order with
// the drop file written back.
void ForcedExitOnTerminate() {
    DoorSession.ForcedExit = 1;
    const bool signalled = TerminateRequested() || HangupReceived();
    EndSession(signalled ? SessionEndReason::Signal : SessionEndReason::LocalCallerGone);
}

// In local mode the person at the sysop's terminal is the caller: that
// terminal going away ends the session as a lost carrier ends a remote one.
bool SysopIsCaller() { return DoorSession.DropFileType == "LOCAL"; }

void DefineWindows() {
    // The windows' video segment, named in saved screen images: the colour
    // text screen's, or the buffer a multitasker gives when one answers
    // (DesqviewVersion answers none).
    DoorSession.VideoSegment = 0xB800;
    const bool desqview = DesqviewVersion() != 0;
    if (desqview) {
        uint16_t segment = 0;
        int value1 = 0, value2 = 0;
        DesqviewBuffer(segment, value1, value2);
        DoorSession.VideoSegment = segment;
    }
    DefineDoorWindows();
    int16_t status = 0;
    if (desqview) {
        WinSetSegment(1, DoorSession.VideoSegment, status);
        WinSetSegment(2, DoorSession.VideoSegment, status);
    }
}

// The node's number as the watch socket's name carries it.
int WatchNode() {
    const float node = DoorSession.Node;
    return node >= 0 && node <= MaxNode ? static_cast<int>(node) : 0;
}

// What a watcher's listing shows of the session.
WatchInfo SessionWatchInfo() {
    WatchInfo info;
    info.Node = WatchNode();
    info.Caller = DoorSession.CallerName;
    info.Bbs = DoorServer.BbsTag;
    const float minutes = DoorSession.MinutesLeft;
    info.MinutesLeft = minutes >= -32768 && minutes <= 32767 ? static_cast<int>(minutes) : 0;
    return info;
}

}  // namespace

void DefineDoorWindows() {
    int16_t status = 0;
    WinDefine(1, 0, 1, 1, 23, 80, status);
    WinAnsi(1, status);
    WinDefine(2, 0, 24, 1, 25, 80, status);
    WinAnsi(2, status);
    DoorSession.CurrentWindow = 1;
}

void DoorOpen(const std::string& commandTail) {
    SetTerminateHandler(ForcedExitOnTerminate);
    SetSysopIsCaller(SysopIsCaller);
    const CommandTailParts tail = BeginDoorStart(commandTail, /*headless=*/false);
    ReadDoorConfig(tail);
    // The BBS waits for the door to connect: an address that cannot be
    // reached ends the door before the drop file is read. (A check opens
    // the line with the drop file's reader instead.)
    if (!CallerLine.Connect.empty()) {
        if (const Failure failure = ConnectCallerLine(CallerLine.Connect))
            EndStartupPlainly({{failure.Text(), LightRed}});
    }
    ReadDropFile();
    // A session that cannot be published (an unsafe or missing run
    // directory, a socket that cannot be made, a live session on the same
    // node) runs on unwatched, and the log says why: lfall-watch never sees
    // such a session. Two sessions on one node are logged too, as the
    // watcher finds only the first.
    if (const Failure failure = StartWatchPublisher(tail.WatchDir, WatchNode(), SessionWatchInfo))
        LogWarning("Session not published for lfall-watch: " + failure.Text());
    StartScreenMirror();
    if (tail.Utf8 == Utf8Keyword::Auto) CallerUtf8 = CallerTerminalTakesUtf8();
}

CommandTailParts BeginDoorStart(const std::string& commandTail, bool headless) {
    MarkSessionStart();
    // Coded texts' @MORE@ and @WAIT@ take their key through the display
    // services, in every door (one that never asks for input too).
    SetCodedService(TextService);
    DefineWindows();
    DoorSession.DropFileType = "PCB14";

    CommandTailParts tail = ParseCommandTail(commandTail);
    CallerLine.PortPath = tail.PortPath;
    CallerLine.Stdio = tail.Stdio;
    CallerLine.Connect = tail.Connect;
    CallerLine.Telnet = tail.Telnet;
    CallerUtf8 = tail.Utf8 == Utf8Keyword::On;
    std::string serverProblem;
    if (!TakeDoorServerSettings(tail, serverProblem)) {
        DoorServer.SettingsProblem = serverProblem;
        if (!StartupCheckRunning()) {
            OpenSysopTerminal(/*headless=*/CallerLine.Stdio);
            EndStartupPlainly({{serverProblem, LightRed}});
        }
    }
    if (IsDoorServer()) {
        // A door server's caller is the connection on standard input and
        // output: telnet unless an rlogin handshake starts it or RAW says
        // it carries plain bytes.
        CallerLine.Stdio = true;
        CallerLine.Rlogin = !DoorServer.PeersPath.empty();
        CallerLine.Telnet = !CallerLine.Rlogin && !tail.Raw;
    }
    // With the caller on standard input and output the terminal is the
    // caller's, so the sysop's side runs headless. With CONNECT= it is one
    // the BBS started the door on and never reads (nothing must fill it).
    OpenSysopTerminal(/*headless=*/headless || CallerLineIsNamed());
    return tail;
}

void ReadDoorConfig(const CommandTailParts& tail) {
    const std::vector<StartupLine> nameProblem = ConfigNameProblem(tail.ConfigName);
    if (!nameProblem.empty()) EndStartupPlainly(nameProblem);

    ConfigStart config;
    if (const Failure failure = ReadConfigStart(tail.ConfigName, DoorStart.ConfigFile, config))
        EndStartupPlainly({{FileProblemLine("Configuration file", failure), LightRed}});
    DoorSession.BoardName = config.BoardName;
    DoorSession.SysopFirstName = config.SysopFirstName;
    DoorSession.SysopLastName = config.SysopLastName;
    ChooseDropFile(tail, config.DropFilePath);
}

void ChooseDropFile(const CommandTailParts& tail, const std::string& configLine1) {
    // DROP= on the command line names the node's drop file in place of line
    // 1, so that one configuration serves every node.
    DoorSession.DropFilePath = tail.DropPath.empty() ? configLine1 : tail.DropPath;
    DoorSession.DropFileType = DropKindOfPath(DoorSession.DropFilePath);

    DoorStart.IrqToken = tail.IrqToken;
    DoorStart.AddressToken = tail.AddressToken;
    DoorStart.RawSocket = tail.Raw;
    DoorStart.AliasName = tail.Alias;
    if (tail.Ps2) ComPs2Ports();
    if (!tail.Kind.empty()) DoorSession.DropFileType = tail.Kind;
    if (IsDoorServer()) {
        // No BBS writes a drop file for a door server's caller.
        DoorSession.DropFileType = "SERVER";
        DoorSession.DropFilePath.clear();
    }

    // Network mode (the node on the status line) is the sysop's choice.
    DoorSession.NetworkMode = tail.Network ? 1 : 0;

    DoorSession.InputColour = 11;
    DoorSession.EchoMask.clear();
    DoorSession.IdleTimeout = 300;
    DoorSession.AllowedKeys = DoorSessionRecord::AllKeys();
    DoorSession.HotKeyLength = -1;
}

void ReadDropFile() {
    if (const DropFileKind* kind = FindDropFileKind(DoorSession.DropFileType))
        kind->Read(DoorStart.IrqToken, DoorStart.AddressToken);
    DoorSession.AddedMinutes = 0;
}

