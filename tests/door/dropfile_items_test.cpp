// The item reading shared by the text drop files, the number and flag
// forms of the write-back, and the binary encodings of PCBOARD.SYS.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "door/dropfile_items.h"

namespace {

TEST(DropFileItems, NumberAtTheStartOfALine) {
    struct Case {
        std::string text;
        double value;
    };
    const Case cases[] = {
        {"38400", 38400},
        {"  -1", -1},
        {" 0 ", 0},
        {"1,2,3,4", 1},          // a conference list: the first number only
        {"45 minutes", 45},
        {"Local", 0},
        {"", 0},
        {"-", 0},
        {"+7", 7},
        {"2.5", 2.5},
        {".5", 0.5},
        {"1E3", 1000},
        {"12E", 12},             // no exponent digits: the E ends the number
        {"1e999", HUGE_VAL},     // beyond any field: too large, never a wrap
        {"1e-999", 0},
        {"7  { Databits }", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        EXPECT_EQ(LeadingNumber(c.text), c.value);
    }
}

TEST(DropFileItems, OneItemPerLineWhateverTheCommas) {
    DropFileLines file = SplitDropFileLines(
        "X.SYS", "  RHODES, JR.\r\n1,2,3,4\n\r\n  32767 blanks after\r\n32768\r\n-1e40\r\nlast");
    ASSERT_EQ(file.Lines.size(), 7u);
    EXPECT_EQ(TextItem(file, 1, "name"), "RHODES, JR.");
    EXPECT_EQ(LineItem(file, 1, "name"), "  RHODES, JR.");
    EXPECT_EQ(TextItem(file, 2, "conferences"), "1,2,3,4");
    EXPECT_EQ(Int16Item(file, 2, "conferences"), 1);
    EXPECT_EQ(TextItem(file, 3, "empty"), "");
    EXPECT_EQ(Int16Item(file, 3, "empty"), 0);
    EXPECT_EQ(Int16Item(file, 4, "security level"), 32767);
    EXPECT_EQ(Int32Item(file, 5, "speed"), 32768);
    EXPECT_EQ(DoubleItem(file, 6, "bytes"), -1e40);
    EXPECT_EQ(TextItem(file, 7, "last"), "last");  // no line end: still a line
}

TEST(DropFileItems, ShortFilesAndNumbersTooLargeNameTheItem) {
    DropFileLines file = SplitDropFileLines("/bbs/DOOR.SYS", "32768\r\n1e39\r\n2147483648\r\n");
    struct Case {
        std::function<void()> read;
        std::string message;
    };
    const Case cases[] = {
        {[&] { Int16Item(file, 1, "security level"); },
         "Drop file ( /bbs/DOOR.SYS ) line 1 (security level) holds a number too large for it: 32768"},
        {[&] { FloatItem(file, 2, "minutes left"); },
         "Drop file ( /bbs/DOOR.SYS ) line 2 (minutes left) holds a number too large for it: 1e39"},
        {[&] { Int32Item(file, 3, "speed"); },
         "Drop file ( /bbs/DOOR.SYS ) line 3 (speed) holds a number too large for it: 2147483648"},
        {[&] { TextItem(file, 4, "node"); }, "Drop file ( /bbs/DOOR.SYS ) ends before line 4 (node)!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            c.read();
            ADD_FAILURE() << "no error";
        } catch (const DropFileError& error) {
            EXPECT_EQ(error.Message, c.message);
        }
    }
    EXPECT_EQ(DoubleItem(file, 2, "download K"), 1e39);  // fits a double field
}

TEST(DropFileItems, BytesAfterTheWrittenLinesStayAsTheyWere) {
    DropFileLines file = SplitDropFileLines("X", "a\r\nb\nc  \r\nd");
    EXPECT_EQ(file.BytesAfterLine(1), "b\nc  \r\nd");
    EXPECT_EQ(file.BytesAfterLine(3), "d");
    EXPECT_EQ(file.BytesAfterLine(4), "");
    EXPECT_EQ(file.BytesAfterLine(9), "");
}

TEST(DropFileItems, NumberFormAndFlagForm) {
    EXPECT_EQ(NumberLine(8.0f), " 8 \r\n");
    EXPECT_EQ(NumberLine(-1.0f), "-1 \r\n");
    EXPECT_EQ(NumberLine(38400), " 38400 \r\n");
    EXPECT_EQ(NumberLine(2700.0f), " 2700 \r\n");
    EXPECT_EQ(NumberLine(0.1), " 0.1 \r\n") << "the double form";
    EXPECT_EQ(TextLine("GR"), "GR\r\n");
    EXPECT_EQ(FlagForm(-1), "-1");
    EXPECT_EQ(FlagForm(0), "0 ");
}

TEST(DropFileItems, RecordEncodingsAreLittleEndian) {
    std::string record(16, '\0');
    PutInt16(record, 0, -2);
    PutInt32(record, 2, 0x01020304);
    PutFloat32(record, 6, 2700.0f);
    PutText(record, 10, 4, "ABCDEFG");
    EXPECT_EQ(record.substr(0, 14), std::string("\xFE\xFF\x04\x03\x02\x01\x00\xC0\x28\x45" "ABCD", 14));
    EXPECT_EQ(GetInt16(record, 0), -2);
    EXPECT_EQ(GetInt32(record, 2), 0x01020304);
    EXPECT_EQ(GetFloat32(record, 6), 2700.0f);
    PutText(record, 10, 4, "Y");
    EXPECT_EQ(record.substr(10, 4), "Y   ");
    EXPECT_EQ(GetNumberText(std::string(" -1 5"), 0, 3), -1);
}

}  // namespace
