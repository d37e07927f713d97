// The sysop's function keys, served from the input wait.
#pragma once

#include <cstdint>
#include <string>

// Serves one extended local key (NUL + scan code); may move the idle
// deadline, given in whole seconds on the session clock.
void SysopKey(const std::string& key, int64_t& deadline);
