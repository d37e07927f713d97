// The files of a session of the prompts driver: its configuration and a
// DOOR.SYS caller.
#pragma once

#include <string>

// Writes `dir`/prompts.cfg naming `dir`/DOOR.SYS, and that drop file: a
// caller on COM1 at 2400 bps, ANSI, with `minutes` allowed, page bell and
// caller alarm on, printer off; every line ended by `lineEnd`.
void WritePromptsSessionFiles(const std::string& dir, int minutes, const std::string& lineEnd = "\r\n");
