// Twenty nodes of one board ending their sessions at once on one LFALL.SCR:
// every session total arrives.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

#include "harness/game_fixture.h"

namespace {

constexpr int Wait = 60000;
constexpr int Sessions = 20;
constexpr int Callers = 5;

void Step(DoorProcess& door, const std::string& keys, const std::string& until, int session) {
    door.ClearCallerBytes();
    if (!keys.empty()) door.SendCaller(keys);
    ASSERT_TRUE(door.WaitCallerBytes(until, Wait)) << "session " << session << " after " << keys << ":\n"
                                                   << door.CallerScreen().Text();
}

TEST(ManyNodes, NoSessionTotalIsLost) {
    std::string shared = MakeTempDir();
    std::vector<DoorDir> dirs;
    std::vector<std::unique_ptr<DoorProcess>> doors;
    std::map<std::string, int> expected;
    std::vector<std::string> phrases;
    for (int i = 0; i < Sessions; ++i) {
        int caller = i % Callers;
        std::string name = "Node Caller " + std::to_string(caller + 1);
        // A phrase solved at once earns 25 for each of its letters (two at
        // least: one letter typed alone is a guess, not a solution).
        int letters = caller * 4 + i / Callers + 2;
        phrases.push_back(std::string(letters, 'X'));
        expected[name] += 25 * letters;
        dirs.push_back(MakeDoorDir(name, {{{phrases.back(), "Test"}}}, shared + "/"));
        doors.push_back(std::make_unique<DoorProcess>(GameSessionOptions(dirs.back())));
    }
    for (int i = 0; i < Sessions; ++i) {
        DoorProcess& door = *doors[i];
        Step(door, "", "Hit ENTER to Continue", i);
        Step(door, "\r", " Command: V,P,C,Q:  ", i);
        Step(door, "P\r", "Command: ", i);
        Step(door, phrases[i] + "\r", "Hit Enter to continue: ", i);
        Step(door, "\r", " Command: V,P,C,Q:  ", i);
        door.ClearCallerBytes();
    }
    // All twenty quit at once.
    for (auto& door : doors) door->SendCaller("Q\r");
    for (int i = 0; i < Sessions; ++i) {
        ASSERT_TRUE(doors[i]->WaitCallerBytes("Hit ENTER to continue ", Wait)) << doors[i]->CallerScreen().Text();
        doors[i]->SendCaller("\r");
    }
    for (auto& door : doors) EXPECT_EQ(door->WaitExit(Wait), 0);

    // Highest first; the ten unused slots stay empty.
    std::vector<std::pair<int, std::string>> ranked;
    for (auto& [name, total] : expected) ranked.push_back({total, name});
    std::sort(ranked.rbegin(), ranked.rend());
    std::string bytes;
    for (auto& [total, name] : ranked) bytes += RecordBytes('Y', name, FakeToday, total);
    for (int n = Callers; n < ScoreTableRecords; ++n) bytes += RecordBytes('Y', "", EmptySlotDate, 0);
    EXPECT_EQ(ReadFile(shared + "/LFALL.SCR"), bytes);
}

}  // namespace
