// The number form used wherever a number is placed into a text: the shortest
// decimal form, one leading blank when zero or positive, a "-" when negative.
// Integers are written whole; single-precision values with up to 7
// significant digits, double-precision ones with up to 16, with no fraction
// when the value is whole ("8", "0.5", "1E+07").
#pragma once

#include <string>

std::string NumberText(int value);
std::string NumberText(long value);
std::string NumberText(long long value);
std::string NumberText(float value);
std::string NumberText(double value);

// The same digits without the leading blank (used where a number stands
// alone, such as the speed on the status line).
std::string BareNumber(double value, int significantDigits);
