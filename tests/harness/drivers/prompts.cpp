// A small door on the door library for whole-process tests of line input.
//
// It starts like the game (DoorOpen with the command line), then runs the
// steps of the environment variable PROMPT_STEPS, separated by '|', and
// closes the door. Each step is a word and its argument:
//   ask <max> <prompt>  AskInput(prompt, 0, max, 14), then the answer shown
//                       on its own line as "Got[<answer>]" and in hex as
//                       "Hex[<bytes>]"
//   idle <seconds>      the idle limit
//   pause <seconds>     PauseSeconds
//   show <text>         ShowColor of the text in colour 7 with a line end
//   flood <n>           n numbered lines of 70 characters, each a ShowColor
//   time                "Logoff[<LogoffMinute>] Added[<AddedMinutes>]"
//   skipfeed            SkipEnterFeed = 1 for the next Enter
//   sync                PauseSeconds up to the next whole minute of the clock
//   minutes <n>         n minutes left from now (LogoffMinute)
//   stamp               the session second now, written to the file "stamps"
//                       as "at <second>"; when the program ends, however it
//                       ends, "ended <second>" follows
// The stamps let whole-process tests compare times on the door's own clock,
// which on a sped-up clock (LFALL_CLOCK) runs faster than the test's.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "door/command_tail.h"
#include "door/doorclose.h"
#include "door/door_start.h"
#include "door/dooropen.h"
#include "session/number_text.h"
#include "gatewright/session.h"
#include "term/status.h"
#include "platform/lifecycle.h"
#include "term/codes.h"
#include "term/input.h"
#include "gatewright/output.h"

namespace {

std::string HexOf(const std::string& text) {
    std::string hex;
    char two[4];
    for (unsigned char c : text) {
        std::snprintf(two, sizeof two, "%02X", c);
        hex += two;
    }
    return hex;
}

bool Stamped = false;

void WriteStamp(const char* word) {
    if (std::FILE* file = std::fopen("stamps", "a")) {
        std::fprintf(file, "%s %lld\n", word, static_cast<long long>(SessionSecond()));
        std::fclose(file);
    }
}

void RunStep(const std::string& step) {
    std::string::size_type blank = step.find(' ');
    std::string word = step.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : step.substr(blank + 1);
    if (word == "ask") {
        std::string::size_type at = rest.find(' ');
        int maxLength = std::atoi(rest.substr(0, at).c_str());
        std::string prompt = at == std::string::npos ? "" : rest.substr(at + 1);
        AskInput(prompt, 0, maxLength, 14);
        std::string answer = DoorSession.InputText;
        std::string printable;
        for (char c : answer) printable += (static_cast<unsigned char>(c) < 32) ? '.' : c;
        ShowColor("Got[" + printable + "]", 0, 1, 15);
        ShowColor("Hex[" + HexOf(answer) + "]", 0, 1, 15);
    } else if (word == "idle") {
        DoorSession.IdleTimeout = static_cast<float>(std::atof(rest.c_str()));
    } else if (word == "pause") {
        PauseSeconds(std::atoi(rest.c_str()));
    } else if (word == "show") {
        ShowColor(rest, 0, 1, 7);
    } else if (word == "flood") {
        const int lines = std::atoi(rest.c_str());
        for (int line = 1; line <= lines; ++line) {
            std::string text = "Flood line " + std::to_string(line) + " ";
            text.resize(70, '=');
            ShowColor(text, 0, 1, 7);
        }
    } else if (word == "time") {
        ShowColor("Logoff[" + NumberText(DoorSession.LogoffMinute) + "] Added[" +
                      NumberText(DoorSession.AddedMinutes) + "]",
                  0, 1, 7);
    } else if (word == "skipfeed") {
        DoorSession.SkipEnterFeed = 1;
    } else if (word == "sync") {
        PauseSeconds(60 - SecondsOfDay() % 60);
    } else if (word == "minutes") {
        DoorSession.LogoffMinute = static_cast<float>(SessionMinute() + std::atoi(rest.c_str()));
    } else if (word == "stamp") {
        WriteStamp("at");
        Stamped = true;
    }
}

}  // namespace

int main(int argc, char** argv) {
    InstallProgramEnd();
    int status = 0;
    try {
        DoorOpen(CommandTail(argc, argv));
        DoorStart.ConfigFile.Close();
        DoorSession.ProgramName = "PROMPTS";
        DoorSession.ProgramVersion = "1.0";
        const char* steps = std::getenv("PROMPT_STEPS");
        std::string script = steps ? steps : "";
        std::string::size_type from = 0;
        while (from <= script.size() && !script.empty()) {
            std::string::size_type bar = script.find('|', from);
            RunStep(script.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        ShowColor("Steps done.", 0, 1, 7);
        DoorClose();
    } catch (const ProgramEnd& end) {
        status = end.Status;
    }
    if (Stamped) WriteStamp("ended");
    RunCleanupOnce();
    return status;
}
