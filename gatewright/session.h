// The session record: everything the door knows about the caller, the BBS
// session, the serial line, the time and the local display.
//
// There is exactly one instance, `DoorSession`, alive for the whole run. Every
// part of the door reads and assigns its fields directly. Field names and
// types follow the drop files they come from: on/off flags read from or
// written to drop files hold -1 for on and 0 for off; float fields are single
// precision, as the numbers written back into text drop files show at most 7
// significant digits (64-bit fields at most 16).
#pragma once

#include <cstdint>
#include <string>

#include "gatewright/fixed_text.h"

struct DoorSessionRecord {
    // Configuration and drop-file choice.
    std::string DropFileType = "PCB14";
    std::string DropFilePath;
    std::string BoardName;
    std::string SysopFirstName;
    std::string SysopLastName;
    std::string SysopName;
    float NetworkMode = 0;

    // Caller.
    std::string CallerName;
    std::string FirstName;
    std::string LastName;
    FixedText<24> City;
    FixedText<12> Password;
    FixedText<13> DataPhone;
    FixedText<13> HomePhone;
    FixedText<20> LastDateOn;
    FixedText<5> LastTimeOn;
    FixedText<1> ExpertMode;
    FixedText<5> Protocol;
    int16_t SecurityLevel = 0;
    int16_t TimesOn = 0;
    int16_t PageLength = 0;
    int16_t UploadCount = 0;
    int16_t DownloadCount = 0;
    float UserRecord = 0;
    int16_t Conference = 0;
    FixedText<50> Conferences;
    FixedText<10> ExpirationDate;
    FixedText<20> ExpDate;
    int32_t MessagePointer = 0;
    double DownloadBytes = 0;
    double UploadBytes = 0;
    double ByteLimit = 0;
    double BytesLeft = 0;
    FixedText<5> LogonTime;
    int16_t CallInfoLine9 = 0;
    FixedText<5> CallInfoLine10;
    int16_t CallInfoLine13 = 0;
    double CallInfoLine14 = 0;
    FixedText<10> CallInfoLine21;
    int16_t CallInfoLine24 = 0;

    // Line and terminal. BaudRate 1 means local: no remote side at all.
    int32_t BaudRate = 0;
    float CommPort = 0;
    std::string CommPortName;
    float DataBits = 0;
    float Graphics = 0;  // 0 plain text, 1 ANSI, 2 AVATAR
    float Node = 0;

    // BBS flags, -1 on, 0 off.
    float DisplayFlag = 0;
    float PrinterFlag = 0;
    float PageBell = 0;
    float CallerAlarm = 0;
    float SysopNext = 0;
    float ExitToDos = 0;

    // Time.
    float MinutesAllowed = 0;
    float LogoffMinute = 0;
    float MinutesLeft = 0;
    float AddedMinutes = 0;
    std::string DoorStartTime;

    // Local display state.
    int16_t CurrentWindow = 1;
    uint16_t VideoSegment = 0xB800;
    float InputColour = 11;
    float Foreground = 7;
    float Background = 0;
    float LocalEchoOff = 0;
    std::string AllowedKeys = AllKeys();
    float IdleTimeout = 300;
    std::string EchoMask;
    float HotKeyLength = -1;
    float ForcedExit = 0;

    // Terminal state.
    std::string InputText;
    std::string TimeCheckFlag;
    float SkipEnterFeed = 0;
    float LastWarning = 0;
    std::string ServiceCommand;
    std::string ServiceArg;
    std::string ServiceResult;

    // Program identity, set by the program right after start-up.
    std::string ProgramName;
    std::string ProgramVersion;

    // The characters with codes 1 to 255 in ascending order.
    static std::string AllKeys();
};

extern DoorSessionRecord DoorSession;

// Puts the record back to its state at program start (for tests).
void ResetDoorSession();
