// The command tail taken apart.
//
// The tail is the configuration file name followed by keywords in any order
// and any case. Keywords are found as substrings of the upper-cased tail and
// cut from it once recognised; values that name files or devices (the
// configuration file name, the paths after "PORT=", "DROP=", "WATCH=" and
// "RLOGIN=")
// keep the case they were typed in, because file names on Linux are
// case-sensitive. The address after "CONNECT=" is taken with the paths, so
// that a host name ("localhost") is never taken for keywords.
#pragma once

#include <string>
#include <string_view>

// The program's arguments joined by single blanks.
std::string CommandTail(int argc, char** argv);

// What the tail says about the caller's character set: nothing (code page
// 437), "UTF8", or "UTF8=AUTO" (ask the caller's terminal).
enum class Utf8Keyword { None, On, Auto };

struct CommandTailParts {
    std::string ConfigName;    // the first word, as typed
    std::string IrqToken;      // "IRQ=..." up to the next blank, or empty
    std::string AddressToken;  // "ADDR=&H..." up to the next blank, or empty
    std::string PortPath;      // the path after "PORT=", as typed, or empty
    std::string DropPath;      // the path after "DROP=", as typed, or empty
    std::string WatchDir;      // the directory after "WATCH=", as typed, or empty
    std::string PeersPath;     // the peers file after "RLOGIN=", as typed, or empty
    std::string NodesText;     // the value after "NODES=" (a door server), or empty
    std::string MinutesText;   // the value after "MINUTES=", or empty
    std::string Connect;       // the <host>:<port> after "CONNECT=", as typed, or empty
    bool Stdio = false;        // "STDIO": the caller is on standard input and output
    bool Telnet = false;       // "TELNET": the caller's connection speaks telnet
    Utf8Keyword Utf8 = Utf8Keyword::None;
    bool Raw = false;          // "RAW": a DOOR32.SYS socket carries plain bytes
    bool Alias = false;        // "ALIAS": the caller's name from DOOR32.SYS line 7
    bool Ps2 = false;          // "PS2": the PS/2 port-address table
    std::string Kind;          // the drop-file kind keyword that wins, or empty
    bool Network = false;      // "NETWORK"
    std::string Rest;          // what is left of the upper-cased tail
};

// Takes the tail apart: leading blanks removed, ended at the first carriage
// return, keywords recognised in capitals. Of several kind keywords the last
// of LOCAL, PCB121, PCB122, DOORSYS, RBBS, WILDCAT, DOOR32 wins.
CommandTailParts ParseCommandTail(std::string_view tail);
