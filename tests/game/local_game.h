// In-process fixture for the game's tests: a local session (nothing goes to
// a line) with the door's two windows, a fake clock, scripted local keys
// and scripted draws of the random generator. What the caller would see is
// the local text screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/game_fixture.h"

class LocalGameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Topic 1 of a fresh configuration holds these puzzles; it is loaded as
    // at start-up.
    void LoadTopic(const std::vector<PuzzleLine>& puzzles);

    // The random draw that lands on spinner slot k (1-30), or on puzzle n of
    // `count`.
    static double SpinSlot(int slot);
    static double PuzzleOf(int n, int count);

    // Characters of the local screen.
    static std::string ScreenText(int row, int column, int length);

    std::string dir_;
};
