// UTF8=AUTO: asking the caller's terminal whether it takes UTF-8.
//
// The door writes one character as UTF-8 (two bytes) at the start of a
// line and asks for the cursor position. A UTF-8 terminal shows one
// character and reports column 2; a code page 437 terminal shows two and
// reports column 3. A terminal that does not answer within the wait (one
// without ANSI, or a BBS that swallows the request) stays code page 437.
// The line is wiped afterwards. Bytes the caller types during the wait are
// taken as part of the answer and dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// How long the door waits for the report.
constexpr int64_t Utf8ProbeWaitMs = 1000;
// What the probe keeps of the bytes it has read but not matched: enough for
// the start of a report (ESC [ and two numbers of four digits and the
// semicolon), however much else the caller sends meanwhile.
constexpr size_t Utf8ProbeKeptBytes = 16;

// True when the caller's terminal answered as a UTF-8 terminal. Asks only a
// remote ANSI caller; false for the others without asking.
bool CallerTerminalTakesUtf8();

// The column of the last complete cursor-position report (ESC [ row ; column
// R) in `bytes`, or 0 when there is none.
int ReportedColumn(std::string_view bytes);
