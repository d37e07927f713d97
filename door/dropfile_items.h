// Reading and writing the items of drop files.
//
// The three text formats (DOOR.SYS, CALLINFO.BBS, DORINFO) hold one item per
// line. A text item is its whole line without leading blanks; a comma ends
// nothing, so names such as "Rhodes, Jr." and conference lists such as
// 1,2,3,4 stay in their own line. A number item is the number at the start
// of its line (leading blanks skipped); whatever else stands on that line is
// ignored. An empty line is an empty text and the number 0.
//
// The PCBOARD.SYS record holds fixed binary fields; the little-endian
// encodings and the two-character flag form live here too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What went wrong with a drop file, in one line naming the file and the
// item. Thrown by the item readers; the readers end the program with it and
// the writers report it and leave the file as it was.
struct DropFileError {
    std::string Message;
};

// A text drop file as it stands on disk: its bytes and its lines (without
// their line ends, CR LF or LF).
struct DropFileLines {
    std::string Path;
    std::string Bytes;
    std::vector<std::string> Lines;
    // Offset in `Bytes` just past each line's end.
    std::vector<std::size_t> LineEnds;

    // The bytes after line `count`, exactly as they are (lines the writers
    // do not name and keep).
    std::string BytesAfterLine(int count) const;
};

// Splits bytes into lines; a last line without a line end still counts.
DropFileLines SplitDropFileLines(std::string path, std::string bytes);

// Reads a whole file; throws DropFileError when it cannot be read.
std::string ReadDropFileBytes(const std::string& path);
DropFileLines ReadDropFileLines(const std::string& path);

// Items, by 1-based line number. `item` names the item for the error line
// ("security level"). Each throws DropFileError when the file ends before
// that line, or when the number is too large for its field.
const std::string& LineItem(const DropFileLines& file, int line, std::string_view item);
std::string TextItem(const DropFileLines& file, int line, std::string_view item);
int16_t Int16Item(const DropFileLines& file, int line, std::string_view item);
int32_t Int32Item(const DropFileLines& file, int line, std::string_view item);
float FloatItem(const DropFileLines& file, int line, std::string_view item);
double DoubleItem(const DropFileLines& file, int line, std::string_view item);
// The number of a line that holds nothing else (blanks around it aside),
// for the numbers that pick a descriptor or a node: "0x5" read as the 0 at
// its start would name another one than the BBS meant. Throws
// DropFileError naming the line for anything else, or a number too large.
int32_t ExactInt32Item(const DropFileLines& file, int line, std::string_view item);

// The highest node number the door can serve (a watch socket's name
// carries it).
constexpr int MaxNode = 65535;
// `value`, the node read from line `line`; throws DropFileError naming the
// line when it is outside 0 to MaxNode.
float NodeItem(const DropFileLines& file, int line, float value);

// A number taken from line `line` some other way, made single precision by
// the same rule as FloatItem.
float FloatOfItem(const DropFileLines& file, int line, std::string_view item, double value);
// The error of an item whose number is too large for its field.
[[noreturn]] void NumberTooLarge(const DropFileLines& file, int line, std::string_view item);

// The decimal number at the start of a text, leading blanks skipped: sign,
// digits, a fraction and an exponent, reading up to the first character
// that cannot continue it. No number gives 0.
double LeadingNumber(std::string_view text);

// Lines written into text drop files, each ended with CR LF: numbers in the
// number form (a leading blank when not negative, shortest digits, one
// trailing blank), texts as they stand.
std::string NumberLine(int value);
std::string NumberLine(float value);
std::string NumberLine(double value);
std::string TextLine(std::string_view text);

// The PCBOARD.SYS record's encodings (offsets from the start of the file).
int16_t GetInt16(const std::string& record, std::size_t offset);
int32_t GetInt32(const std::string& record, std::size_t offset);
float GetFloat32(const std::string& record, std::size_t offset);
void PutInt16(std::string& record, std::size_t offset, int16_t value);
void PutInt32(std::string& record, std::size_t offset, int32_t value);
void PutFloat32(std::string& record, std::size_t offset, float value);
// A number text field of `width` characters read as a decimal number.
double GetNumberText(const std::string& record, std::size_t offset, std::size_t width);
// The same as a whole 32-bit number by the rule of Int32Item; throws
// DropFileError naming the file of `path`, the offset and `item` when the
// number does not fit.
int32_t Int32Field(const std::string& path, const std::string& record, std::size_t offset, std::size_t width,
                   std::string_view item);
// Bytes at `offset` replaced by `text` (padded with blanks or cut to `width`).
void PutText(std::string& record, std::size_t offset, std::size_t width, std::string_view text);

// The flag form of an on/off flag: the number's digits without a leading
// blank, left-aligned in two characters: -1 gives "-1", 0 gives "0 ".
std::string FlagForm(float flag);
