// Fixture for the line-input tests: the door's two local windows, a fake
// clock, scripted local keys and a pseudo-terminal as the caller's line, so
// AskInput runs in-process exactly as in a session.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "gatewright/testkit/pseudo_terminal.h"

class InputTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the fake clock at that local time and anchors the session there;
    // the caller gets `minutesLeft` minutes.
    void StartClock(int hour, int minute, int second, int minutesLeft = 60);

    // Opens the session's port on the pseudo-terminal: 2400 bps, 8N1, ANSI.
    void OpenCallerLine();

    // Bytes the caller types; returns once the line holds them.
    void CallerTypes(std::string_view bytes);

    // The caller's side closes: the carrier is gone.
    void HangUp();

    // Everything the caller has received since the last call. A marker sent
    // after it shows where the output ends, so nothing waits a fixed time.
    std::string CallerReceived();
    // Everything received until `text` has come (for output after the
    // session ended, when no marker can follow it); empty on time-out.
    std::string CallerReceivedUntil(std::string_view text);

    // Milliseconds the fake clock moved since StartClock.
    int64_t ElapsedMs() const;

    std::string dir_;

private:
    std::optional<PseudoTerminal> caller_;
    int64_t startMs_ = 0;
};

// DoorClose's goodbye: three dots a second apart, on the session's clock.
constexpr int64_t GoodbyeMs = 3000;

// Runs the code and expects it to end the session.
#define EXPECT_SESSION_ENDS(statement) EXPECT_THROW(statement, ProgramEnd)

// Number of times `part` occurs in `text`.
int Occurrences(const std::string& text, std::string_view part);
