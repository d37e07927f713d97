// Fixture for the output tests: the two local windows as the door's
// start-up defines them, a settable clock, and a pseudo-terminal standing in
// for the caller's line, so that the bytes the caller receives can be
// compared exactly.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "gatewright/testkit/pseudo_terminal.h"

// The session's port 1 on `line` at 2400 bps, 8N1, ANSI graphics, opened
// as the door opens it.
void OpenSessionLineOn(const PseudoTerminal& line);

class CallerLineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the session's port on a fresh pseudo-terminal, 2400 bps, 8N1,
    // ANSI graphics.
    void OpenCallerLine();

    // Everything the caller has received since the last call. A marker sent
    // through the line after it shows where the output ends, so nothing is
    // left to a fixed wait.
    std::string CallerReceived();

    // Bytes the caller types.
    void CallerTypes(std::string_view bytes);

    // The caller's side closes: the carrier is gone.
    void HangUp();

    // Cursor of local window 1 (row, column), 1-based.
    void LocalCursor(int& row, int& column);

    // Characters of a row of the local screen from `column`, `count` long.
    static std::string LocalText(int row, int column, int count);

private:
    std::optional<PseudoTerminal> caller_;
};
