#include "door/dropfile_items.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

#include "session/number_text.h"
#include "session/text_helpers.h"
#include "door/textfile.h"

namespace {

std::string ItemName(int line, std::string_view item) {
    return "line " + std::to_string(line) + " (" + std::string(item) + ")";
}

[[noreturn]] void TooLarge(const std::string& path, const std::string& where, std::string_view text) {
    throw DropFileError{"Drop file ( " + path + " ) " + where + " holds a number too large for it: " +
                        TrimRight(text)};
}

double NumberItem(const DropFileLines& file, int line, std::string_view item) {
    return LeadingNumber(LineItem(file, line, item));
}

// A whole number within [low, high], rounded to the nearest as BASIC's
// integer fields take a fraction; NaN when it is not within.
double WholeNumber(double value, double low, double high) {
    value = std::nearbyint(value);
    return value >= low && value <= high ? value : NAN;
}

double WholeItem(const DropFileLines& file, int line, std::string_view item, double low, double high) {
    double value = WholeNumber(NumberItem(file, line, item), low, high);
    if (std::isnan(value)) NumberTooLarge(file, line, item);
    return value;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string EndLine(std::string text) {
    text += "\r\n";
    return text;
}

}  // namespace

std::string DropFileLines::BytesAfterLine(int count) const {
    if (count <= 0) return Bytes;
    if (static_cast<std::size_t>(count) >= LineEnds.size()) return {};
    return Bytes.substr(LineEnds[count - 1]);
}

DropFileLines SplitDropFileLines(std::string path, std::string bytes) {
    DropFileLines file;
    file.Path = std::move(path);
    file.Bytes = std::move(bytes);
    std::size_t start = 0;
    const std::string& all = file.Bytes;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        std::size_t next = end == std::string::npos ? all.size() : end + 1;
        std::size_t stop = end == std::string::npos ? all.size() : end;
        if (stop > start && all[stop - 1] == '\r') --stop;
        file.Lines.push_back(all.substr(start, stop - start));
        file.LineEnds.push_back(next);
        start = next;
    }
    return file;
}

std::string ReadDropFileBytes(const std::string& path) {
    std::string bytes;
    if (Failure failure = ReadWholeFile(path, bytes)) {
        // Drop files say "cannot be read" whether the open or a read failed.
        failure.Operation = "read";
        throw DropFileError{FileProblemLine("Drop file", failure)};
    }
    return bytes;
}

DropFileLines ReadDropFileLines(const std::string& path) {
    return SplitDropFileLines(path, ReadDropFileBytes(path));
}

const std::string& LineItem(const DropFileLines& file, int line, std::string_view item) {
    if (line < 1 || static_cast<std::size_t>(line) > file.Lines.size()) {
        throw DropFileError{"Drop file ( " + file.Path + " ) ends before " + ItemName(line, item) + "!"};
    }
    return file.Lines[line - 1];
}

std::string TextItem(const DropFileLines& file, int line, std::string_view item) {
    const std::string& text = LineItem(file, line, item);
    std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

int32_t ExactInt32Item(const DropFileLines& file, int line, std::string_view item) {
    const std::string text = TrimBoth(LineItem(file, line, item));
    std::size_t digits = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    if (digits == text.size() || text.find_first_not_of("0123456789", digits) != std::string::npos) {
        throw DropFileError{"Drop file ( " + file.Path + " ) " + ItemName(line, item) +
                            " is not a whole number: " + text};
    }
    return static_cast<int32_t>(WholeItem(file, line, item, -2147483648.0, 2147483647.0));
}

float NodeItem(const DropFileLines& file, int line, float value) {
    if (value >= 0 && value <= MaxNode) return value;
    throw DropFileError{"Drop file ( " + file.Path + " ) " + ItemName(line, "node") + " is " +
                        TrimBoth(LineItem(file, line, "node")) + ", not a node the door can serve (0 to " +
                        std::to_string(MaxNode) + ")"};
}

int16_t Int16Item(const DropFileLines& file, int line, std::string_view item) {
    return static_cast<int16_t>(WholeItem(file, line, item, -32768.0, 32767.0));
}

int32_t Int32Item(const DropFileLines& file, int line, std::string_view item) {
    return static_cast<int32_t>(WholeItem(file, line, item, -2147483648.0, 2147483647.0));
}

float FloatItem(const DropFileLines& file, int line, std::string_view item) {
    return FloatOfItem(file, line, item, NumberItem(file, line, item));
}

float FloatOfItem(const DropFileLines& file, int line, std::string_view item, double value) {
    if (!(std::fabs(value) <= FLT_MAX)) NumberTooLarge(file, line, item);
    return static_cast<float>(value);
}

double DoubleItem(const DropFileLines& file, int line, std::string_view item) {
    double value = NumberItem(file, line, item);
    if (!std::isfinite(value)) NumberTooLarge(file, line, item);
    return value;
}

void NumberTooLarge(const DropFileLines& file, int line, std::string_view item) {
    TooLarge(file.Path, ItemName(line, item), file.Lines[line - 1]);
}

int32_t Int32Field(const std::string& path, const std::string& record, std::size_t offset, std::size_t width,
                   std::string_view item) {
    double value = WholeNumber(GetNumberText(record, offset, width), -2147483648.0, 2147483647.0);
    if (std::isnan(value)) {
        TooLarge(path, "offset " + std::to_string(offset) + " (" + std::string(item) + ")",
                 std::string_view(record).substr(offset, width));
    }
    return static_cast<int32_t>(value);
}

double LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number.push_back(text[i++]);
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) {
        number.push_back(text[i++]);
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        number.push_back(text[i++]);
        while (i < text.size() && IsDigit(text[i])) {
            number.push_back(text[i++]);
            digits = true;
        }
    }
    if (!digits) return 0;
    // An exponent counts only when at least one digit follows it.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "E";
        if (j < text.size() && (text[j] == '-' || text[j] == '+')) exponent.push_back(text[j++]);
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) exponent.push_back(text[j++]);
            number += exponent;
        }
    }
    // from_chars reads the same in every locale (a decimal point, never a
    // comma); a value beyond double's range is infinite, one below it is 0.
    const char* begin = number.c_str();
    if (*begin == '+') ++begin;
    double value = 0;
    auto [end, error] = std::from_chars(begin, number.c_str() + number.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        if (number.find("E-") != std::string::npos) return 0;
        return number[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

std::string NumberLine(int value) { return EndLine(NumberText(value) + " "); }
std::string NumberLine(float value) { return EndLine(NumberText(value) + " "); }
std::string NumberLine(double value) { return EndLine(NumberText(value) + " "); }
std::string TextLine(std::string_view text) { return EndLine(std::string(text)); }

int16_t GetInt16(const std::string& record, std::size_t offset) {
    auto b = [&](std::size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(record[offset + i])); };
    return static_cast<int16_t>(static_cast<uint16_t>(b(0) | (b(1) << 8)));
}

int32_t GetInt32(const std::string& record, std::size_t offset) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(record[offset + i]);
    return static_cast<int32_t>(value);
}

float GetFloat32(const std::string& record, std::size_t offset) {
    uint32_t bits = static_cast<uint32_t>(GetInt32(record, offset));
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void PutInt16(std::string& record, std::size_t offset, int16_t value) {
    uint16_t bits = static_cast<uint16_t>(value);
    record[offset] = static_cast<char>(bits & 0xFF);
    record[offset + 1] = static_cast<char>(bits >> 8);
}

void PutInt32(std::string& record, std::size_t offset, int32_t value) {
    uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

void PutFloat32(std::string& record, std::size_t offset, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    PutInt32(record, offset, static_cast<int32_t>(bits));
}

double GetNumberText(const std::string& record, std::size_t offset, std::size_t width) {
    return LeadingNumber(std::string_view(record).substr(offset, width));
}

void PutText(std::string& record, std::size_t offset, std::size_t width, std::string_view text) {
    std::string field(text.substr(0, width));
    field.resize(width, ' ');
    record.replace(offset, width, field);
}

std::string FlagForm(float flag) {
    std::string text = BareNumber(flag, 7);
    text.resize(2, ' ');
    return text;
}
