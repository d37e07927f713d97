#include <gtest/gtest.h>

#include <string>

#include "gatewright/fixed_text.h"
#include "gatewright/session.h"

TEST(FixedText, KeepsItsWidthWhateverItIsMadeFrom) {
    const std::string longer = "ABCDEFGHIJ";
    FixedText<5> fromString = longer;
    EXPECT_EQ(fromString.str(), "ABCDE");
    FixedText<8> fromShort = std::string("AB");
    EXPECT_EQ(fromShort.str(), "AB      ");

    // A field copied into one of another width takes the new width.
    ResetDoorSession();
    DoorSession.CallInfoLine21 = "2024-06-14";
    DoorSession.LogonTime = DoorSession.CallInfoLine21;
    EXPECT_EQ(DoorSession.LogonTime.str(), "2024-");
    DoorSession.Conferences = DoorSession.LogonTime;
    EXPECT_EQ(DoorSession.Conferences.str(), "2024-" + std::string(45, ' '));
    // The full width is what is written back.
    EXPECT_EQ(std::string(DoorSession.City) + "|", std::string(24, ' ') + "|");
}
