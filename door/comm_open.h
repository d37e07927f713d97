// Opening the caller's line as the session record says.
#pragma once

#include <string>

// Opens port `SessionPort()` at `BaudRate` and `DataBits` (7: 7E1, 8: 8N1) with the
// "IRQ=" and "ADDR=&H" tokens from the command line (each whole or empty).
// Returns only on success; on failure prints the error line locally with a
// second line naming the device or drop file and the reason, logs both
// (gatewright/failure_report.h) and ends the program with status 1.
void CommOpen(const std::string& irqText, const std::string& addressText);

