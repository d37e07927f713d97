// The local-mode reader (the kind LOCAL): asks the person at the sysop's
// terminal, who is the caller, for a name and the ANSI choice.
#pragma once

void LocalLogin();
