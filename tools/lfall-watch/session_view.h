// lfall-watch <node>: the node's screen on this terminal, kept current by
// the session, and this terminal's keys as the sysop's keys.
//
// The first watcher holds the keys; a later one views only until the
// holder leaves. q detaches (while a chat this watcher started with F10 is
// open, q is chat text and ESC ends the chat first), as does this terminal
// closing; the session goes on as it was. F5 runs $SHELL (else /bin/sh) here,
// in this terminal, as this user, while the session holds the caller's line
// and shows the caller the sysop's wait; the shell's end gives it back.
#pragma once

#include <string>

// Returns the program's exit status.
int ViewSession(const std::string& socketPath);
