// Door start-up: windows, command tail, configuration lines 1 to 4, the
// drop-file kind, the start values and the drop-file reader.
#include "door/dooropen.h"

#include <cstdint>

#include "console/sysop.h"
#include "console/window.h"
#include "platform/clock.h"
#include "door/command_tail.h"
#include "door/config_file.h"
#include "door/doorclose.h"
#include "door/dropfiles.h"
#include "door/session.h"
#include "door/startup_messages.h"
#include "serial/com.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"
#include "serial/line.h"

DoorStartState DoorStart;

void ResetDoorStart() {
    DoorStart.ConfigFile.Close();
    DoorStart.IrqToken.clear();
    DoorStart.AddressToken.clear();
}

namespace {

constexpr int LightRed = 12;

// SIGTERM from the BBS: a forced exit, closed in order with the drop file
// written back.
void ForcedExitOnTerminate() {
    DoorSession.ForcedExit = 1;
    DoorClose();
}

// In local mode the person at the sysop's terminal is the caller: that
// terminal going away ends the session as a lost carrier ends a remote one.
bool SysopIsCaller() { return DoorSession.DropFileType == "LOCAL"; }

void DefineWindows() {
    // Text memory is always the colour segment here; DESQview answers
    // absent, but its buffer is taken when it ever answers.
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

[[noreturn]] void EndWithLines(const std::vector<StartupLine>& lines, int status) {
    for (const StartupLine& line : lines) PlainPrintLine(line.Text, line.Colour);
    EndProgram(status);
}

void Dispatch() {
    if (const DropFileKind* kind = FindDropFileKind(DoorSession.DropFileType))
        kind->Read(DoorStart.IrqToken, DoorStart.AddressToken);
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
    MarkSessionStart();
    SetTerminateHandler(ForcedExitOnTerminate);
    SetSysopIsCaller(SysopIsCaller);
    DefineWindows();
    DoorSession.DropFileType = "PCB14";

    const CommandTailParts tail = ParseCommandTail(commandTail);
    CallerLine.PortPath = tail.PortPath;
    CallerLine.Stdio = tail.Stdio;
    // With the caller on standard input and output the terminal is the
    // caller's, so the sysop's side runs headless.
    OpenSysopTerminal(/*headless=*/CallerLine.Stdio);

    const std::vector<StartupLine> nameProblem = ConfigNameProblem(tail.ConfigName);
    if (!nameProblem.empty()) EndWithLines(nameProblem, 0);

    ConfigStart config;
    std::string problem;
    if (!ReadConfigStart(tail.ConfigName, DoorStart.ConfigFile, config, problem))
        EndWithLines({{problem, LightRed}}, 1);
    DoorSession.DropFilePath = config.DropFilePath;
    DoorSession.BoardName = config.BoardName;
    DoorSession.SysopFirstName = config.SysopFirstName;
    DoorSession.SysopLastName = config.SysopLastName;
    DoorSession.DropFileType = DropKindOfPath(config.DropFilePath);

    DoorStart.IrqToken = tail.IrqToken;
    DoorStart.AddressToken = tail.AddressToken;
    if (tail.Ps2) ComPs2Ports();
    if (!tail.Kind.empty()) DoorSession.DropFileType = tail.Kind;

    // File sharing is always there on Linux and needs no retry count;
    // network mode (the node on the status line) is the sysop's choice.
    DoorSession.NetworkMode = tail.Network ? 1 : 0;

    DoorSession.InputColour = 11;
    DoorSession.EchoMask.clear();
    DoorSession.IdleTimeout = 300;
    DoorSession.AllowedKeys = DoorSessionRecord::AllKeys();
    DoorSession.HotKeyLength = -1;

    Dispatch();
    DoorSession.AddedMinutes = 0;
    StartScreenMirror();
}
