// The caller's byte stream of a whole scripted session, byte for byte, against
// a recording of it: how the driver groups the bytes into writes may change,
// the bytes and their order may not.
//
// The recording (tests/fixtures/caller_stream.bin, the same on a port and on
// standard I/O) was made by the door that handed the line one or two bytes
// per write. The clock is set by the test (LFALL_CLOCK), so the spins (seeded from the
// time of day) and the dates are those of the recording.
// LFALL_RECORD_CALLER_STREAMS=1 writes the recording afresh from the program
// under test instead of comparing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "harness/game_fixture.h"

namespace {

constexpr int StepWait = 20000;

// The door ends every prompt with the input field's colour, twice, and then
// waits for the caller.
constexpr std::string_view PromptEnd = "\x1b[1;36;40m\x1b[1;36;40m";

struct Step {
    std::string Keys;
    std::string Prompt;  // the text the prompt ends in, before PromptEnd
};

// Title, topics, one puzzle played to its solution (letters, spins, a vowel
// bought, a letter not there, a vowel not bought, the phrase), the high-score
// list twice (from the menu and on leaving) and the goodbye.
const std::vector<Step> Script = {
    {"", "Hit ENTER to Continue"},
    {"\r", " Command: V,P,C,Q:  "},
    {"C\r", "Enter choice (1-5): "},
    {"2\r", " Command: V,P,C,Q:  "},
    {"P\r", "Command: "},
    {"N\r", "Command: "},
    {"=\r", "Command: "},
    {"T\r", "Command: "},
    {"E\r", "Command: "},
    {"=\r", "Command: "},
    {"Z\r", "Command: "},
    {"=\r", "Command: "},
    {"$\r", "Enter Vowel:  "},
    {"A\r", "Command: "},
    {"=\r", "Command: "},
    {"lantern light\r", "continue: "},
    {"\r", " Command: V,P,C,Q:  "},
    {"V\r", "Hit ENTER to continue "},
    {"\r", " Command: V,P,C,Q:  "},
    {"Q\r", "Hit ENTER to continue "},
};

DoorDir StreamDoorDir() {
    return MakeDoorDir("Grace Hopper", {{{"SLOW AND STEADY", "Sayings"}}, {{"LANTERN LIGHT", "Things"}}});
}

// Plays the script and returns every byte the caller received, to the end
// of the program.
std::string PlayScript(DoorProcess& door) {
    std::string stream;
    for (const Step& step : Script) {
        if (!step.Keys.empty()) door.SendCaller(step.Keys);
        const std::string prompt = step.Prompt + std::string(PromptEnd);
        const bool shown = door.WaitCallerBytes(prompt, StepWait);
        stream += door.CallerBytes();
        door.ClearCallerBytes();
        EXPECT_TRUE(shown) << "no prompt \"" << step.Prompt << "\" after \"" << step.Keys << "\"";
        if (!shown) return stream;
        EXPECT_TRUE(stream.ends_with(prompt)) << "bytes after the prompt \"" << step.Prompt << "\"";
    }
    door.SendCaller("\r");
    EXPECT_EQ(door.WaitExit(30000), 0);
    door.WaitCallerBytes("\x01 never sent", 0);  // what is left in the master
    return stream + door.CallerBytes();
}

// Where two streams part, with the bytes around it.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
    auto around = [at](const std::string& s) {
        size_t from = at > 40 ? at - 40 : 0;
        std::string part;
        for (unsigned char c : s.substr(from, 80)) {
            if (c >= 32 && c < 127) {
                part += static_cast<char>(c);
            } else {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                part += hex;
            }
        }
        return part;
    };
    return "sizes " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
           ", first difference at byte " + std::to_string(at) + "\n recorded: " + around(expected) +
           "\n now:      " + around(actual);
}

void CompareWithRecording(const std::string& stream, const std::string& name) {
    const std::string path = std::string(LFALL_SOURCE_DIR) + "/tests/fixtures/" + name;
    const char* record = std::getenv("LFALL_RECORD_CALLER_STREAMS");
    if (record != nullptr && std::string(record) == "1") {
        WriteFile(path, stream);
        std::printf("recorded %zu bytes into %s\n", stream.size(), path.c_str());
        return;
    }
    const std::string recorded = ReadFile(path);
    ASSERT_FALSE(recorded.empty()) << path;
    EXPECT_TRUE(stream == recorded) << FirstDifference(recorded, stream);
}

TEST(CallerStream, OnAPortWithTheSysopWatchingAsRecorded) {
    DoorDir dir = StreamDoorDir();
    DoorProcess door(GameSessionOptions(dir));
    const std::string stream = PlayScript(door);
    CompareWithRecording(stream, "caller_stream.bin");
}

TEST(CallerStream, OnStandardIoHeadlessAsRecorded) {
    DoorDir dir = StreamDoorDir();
    DoorProcessOptions options = GameSessionOptions(dir);
    options.StdioCaller = true;
    options.SysopTerminal = false;
    DoorProcess door(options);
    const std::string stream = PlayScript(door);
    CompareWithRecording(stream, "caller_stream.bin");
}

}  // namespace
