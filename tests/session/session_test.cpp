/*
 * Checks by exact results how FixedText pads and cuts, which start values ResetDoorSession gives
 * the shared DoorSession, and how NumberText writes numbers.
 */
#include <gtest/gtest.h>

#include "gatewright/fixed_text.h"
#include "session/number_text.h"
#include "gatewright/session.h"

TEST(FixedText, PadsAndCutsOnEveryAssignment) {
    FixedText<5> field;
    EXPECT_EQ(field.str(), "     ");
    field = "AB";
    EXPECT_EQ(field.str(), "AB   ");
    field = std::string("ABCDEFG");
    EXPECT_EQ(field.str(), "ABCDE");
    field = "";
    EXPECT_EQ(field.str(), "     ");
}

TEST(DoorSession, StartValues) {
    ResetDoorSession();
    EXPECT_EQ(DoorSession.DropFileType, "PCB14");
    EXPECT_EQ(DoorSession.City.str(), std::string(24, ' '));
    // The length must hold before front() and back() are used, which are undefined on an empty
    // string. The keys run from 1 to 255, without NUL.
    ASSERT_EQ(DoorSession.AllowedKeys.size(), 255u);
    EXPECT_EQ(DoorSession.AllowedKeys.front(), '\x01');
    EXPECT_EQ(static_cast<unsigned char>(DoorSession.AllowedKeys.back()), 255u);
    EXPECT_EQ(DoorSession.IdleTimeout, 300);
    EXPECT_EQ(DoorSession.HotKeyLength, -1);
    EXPECT_EQ(DoorSession.InputColour, 11);
    EXPECT_EQ(DoorSession.CurrentWindow, 1);
}

TEST(NumberText, LeadingBlankAndShortestForm) {
    struct Case { std::string got, want; };
    // A blank stands where a minus sign would. Seven digits of a float are written out; 12345678
    // has eight and becomes 1.234568E+07, rounded to seven.
    const Case cases[] = {
        {NumberText(150), " 150"},
        {NumberText(0), " 0"},
        {NumberText(-1), "-1"},
        {NumberText(8.0f), " 8"},
        {NumberText(0.5f), " 0.5"},
        {NumberText(1234567.0f), " 1234567"},
        {NumberText(12345678.0f), " 1.234568E+07"},
        {NumberText(999.0), " 999"},
        {NumberText(-2.25), "-2.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}
