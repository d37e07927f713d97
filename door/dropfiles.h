// The drop files the door reads at start-up and writes back at the end:
// PCBOARD.SYS (PCBoard 14 and 12 layouts, a 128-byte record), DOOR.SYS,
// CALLINFO.BBS, DORINFO files and DOOR32.SYS (read only). One unit per kind holds its reader and its
// writer side by side; the table here names each kind with its path test,
// its reader and its writer.
#pragma once

#include <string>
#include <string_view>

// How configuration line 1 names a drop file of a kind.
enum class PathTest { None, EndsWith, Contains };

struct DropFileKind {
    // The kind as DropFileType holds it; "PCB12" also stands for any kind
    // that starts with it.
    std::string_view Name;
    PathTest Test;
    std::string_view PathPart;  // upper case
    // Fills the session record from the file (the IRQ= and ADDR=&H tokens
    // go to the line's opening).
    void (*Read)(const std::string& irqText, const std::string& addressText);
    // Writes the file back at the end; none for a local session or a
    // format without a write-back.
    void (*Write)();
};

// The kind named `kind`, or none.
const DropFileKind* FindDropFileKind(std::string_view kind);

// "PCB14" unless the path ends in PCBOARD.SYS ("PCB14"), DOOR.SYS
// ("DOORSYS") or CALLINFO.BBS ("WILDCAT"), holds DORINFO anywhere ("RBBS"),
// or ends in DOOR32.SYS ("DOOR32"); tested in that order, each test overriding the earlier ones. The
// tests ignore case: Linux BBS packages commonly write lower-case names, and
// taking "door.sys" for a PCBOARD.SYS would read the wrong file.
std::string DropKindOfPath(std::string_view line);
