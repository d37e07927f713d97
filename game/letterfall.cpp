#include "game/letterfall.h"

void RunLetterfall(const std::string&) {}
