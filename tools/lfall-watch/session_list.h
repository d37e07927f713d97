// lfall-watch without a node: the sessions running in the run directory.
#pragma once

#include <string>

// Prints one line per running session (node, minutes left, caller, topic)
// on standard output. Returns the program's exit status.
int ListSessions(const std::string& dir);
