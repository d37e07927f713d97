#include "harness/game_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

std::string PuzzleFileText(const std::vector<PuzzleLine>& puzzles) {
    std::string text = "* test puzzles\r\n";
    for (const PuzzleLine& p : puzzles) {
        std::string line = p.Phrase;
        if (!p.Hint.empty()) {
            line.resize(50, ' ');
            line += p.Hint;
        }
        text += line + "\r\n";
    }
    return text + "END\r\n";
}

std::string DoorSysText(const std::string& callerName, const std::string& graphics) {
    return DoorSysText(DoorSysCaller{callerName, graphics});
}

DoorDir MakeDoorDir(const std::string& callerName, const std::vector<std::vector<PuzzleLine>>& topics,
                    const std::string& scoreDir, const std::string& graphics) {
    DoorDir dir{MakeTempDir()};
    WriteFile(dir.Path + "/DOOR.SYS", DoorSysText(callerName, graphics));
    std::string config = dir.Path + "/DOOR.SYS\r\nTest Board\r\nMorgan\r\nVale\r\n" + scoreDir +
                         "\r\nreserved\r\nreserved\r\n";
    for (int k = 1; k <= 5; ++k) {
        std::string file = dir.Path + "/topic" + std::to_string(k) + ".txt";
        std::vector<PuzzleLine> puzzles = k <= static_cast<int>(topics.size())
                                              ? topics[k - 1]
                                              : std::vector<PuzzleLine>{{"TOPIC " + std::to_string(k), "Filler"}};
        WriteFile(file, PuzzleFileText(puzzles));
        config += file + "\r\nTopic Name " + std::to_string(k) + "\r\n";
    }
    WriteFile(dir.ConfigPath(), config);
    return dir;
}

DoorProcessOptions GameSessionOptions(const DoorDir& dir) {
    DoorProcessOptions options;
    options.Args = {dir.ConfigPath()};
    options.WorkDir = dir.Path;
    options.Faketime = FakeStart;
    return options;
}

std::string RecordBytes(char mark, const std::string& name, const std::string& date, int32_t score) {
    std::string bytes(1, mark);
    bytes += FixedWidth(name, 25) + date;
    uint32_t u = static_cast<uint32_t>(score);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    return bytes;
}

std::string RecordBytes(const ScoreRecord& record) {
    return RecordBytes(record.InUse, record.Name, record.Date, record.Score);
}

std::string Cells(VtScreen& screen, int row, int column, int length) {
    return screen.Row(row).substr(column - 1, length);
}

int RowStartingWith(VtScreen& screen, const std::string& text, int from) {
    for (int row = from; row <= 25; ++row)
        if (screen.Row(row).compare(0, text.size(), text) == 0) return row;
    return 0;
}

void Answer(DoorProcess& door, const std::string& keys, const std::string& until) {
    door.ClearCallerBytes();
    door.SendCaller(keys);
    ASSERT_TRUE(door.WaitCallerBytes(until, 15000)) << "after " << keys << ":\n" << door.CallerScreen().Text();
}
