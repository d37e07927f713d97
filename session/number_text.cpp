/*
 * Formats numbers for text: whole ones through std::to_string, floating-point ones through
 * BareNumber, with Signed adding the blank.
 */
#include "session/number_text.h"

#include <cmath>
#include <cstdio>

namespace {

std::string Signed(const std::string& digits) {
    return digits[0] == '-' ? digits : " " + digits;
}

}  // namespace

std::string BareNumber(double value, int significantDigits) {
    if (value == 0) return "0";  // also turns -0 into 0
    char text[64];
    std::snprintf(text, sizeof text, "%.*G", significantDigits, value);
    return text;
}

std::string NumberText(int value) { return Signed(std::to_string(value)); }
std::string NumberText(long value) { return Signed(std::to_string(value)); }
std::string NumberText(long long value) { return Signed(std::to_string(value)); }
// Seven digits hide the error that widening to double brings out: 0.1f gives " 0.1", where 16
// digits would show 0.1000000014901161.
std::string NumberText(float value) { return Signed(BareNumber(value, 7)); }
std::string NumberText(double value) { return Signed(BareNumber(value, 16)); }
