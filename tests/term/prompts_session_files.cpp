/*
 * Builds the two files as strings for WriteFile; `minutes` and `lineEnd` shape only the drop file,
 * while prompts.cfg keeps CR LF.
 */
#include "prompts_session_files.h"

#include "gatewright/testkit/door_process.h"

void WritePromptsSessionFiles(const std::string& dir, int minutes, const std::string& lineEnd) {
    WriteFile(dir + "/prompts.cfg", dir + "/DOOR.SYS\r\nThe Test Board\r\nMorgan\r\nVale\r\n");
    // DOOR.SYS fields are known by line position, so keep the order; the time appears twice, 60
    // minutes giving "3600" and "60".
    const std::string lines[] = {"COM1:", "2400", "8", "1", "N", "0", "0", "-1", "-1", "JOHN CALLER",
                                 "Springfield", "555-0100", "555-0101", "SECRET", "10", "5",
                                 "12-01-26", std::to_string(minutes * 60), std::to_string(minutes),
                                 "GR", "24", "N", "1", "1", "12-31-99", "7", "Z", "0", "0", "0", "9999"};
    std::string text;
    for (const std::string& line : lines) text += line + lineEnd;
    WriteFile(dir + "/DOOR.SYS", text);
}
