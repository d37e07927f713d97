// The start-up check: `lfall CHECK <the arguments the BBS gives>`.
//
// Reads the configuration and the drop file by the start-up's own steps
// (door/dooropen.h), opens the caller's line as a session would and closes
// it again, loads every topic's puzzle file and looks at the high-score file
// and the watch directory, then prints what it found on standard output and
// every problem it met, each with the item and what to do about it. It starts
// no session and changes nothing on disk: no drop file written back, no
// score file made, no line in the log, nothing sent to the caller.
#pragma once

#include <string>

// True when the program's first argument asks for the check ("CHECK", in
// any case).
bool IsStartCheckWord(const char* argument);

// Runs the check on the command tail that follows the word; the program's
// exit status: 0 when a session would start, 1 when a problem was found.
int RunStartCheck(const std::string& commandTail);
