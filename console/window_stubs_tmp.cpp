// Temporary bodies so the program links; replaced file by file.
#include "console/window.h"
#include "console/sysop.h"

void WinDefine(int, int, int, int, int, int, int16_t& status) { status = 0; }
void WinAnsi(int, int16_t& status) { status = 0; }
void WinSetSegment(int, uint16_t, int16_t& status) { status = 0; }
void WinWrite(int, std::string_view, int16_t& status) { status = 0; }
void WinGetCursor(int, int& row, int& column, int16_t& status) { row = 1; column = 1; status = 0; }
void WinSetCursor(int, int, int, int16_t& status) { status = 0; }
void WinClear(int, int16_t& status) { status = 0; }
void WinSetColor(int, uint8_t, int16_t& status) { status = 0; }
uint8_t ColorAttribute(int foreground, int background) { return static_cast<uint8_t>(foreground + 16 * background); }
void SaveScreen() {}
void RestoreScreen() {}
int DesqviewVersion() { return 0; }
void DesqviewBuffer(uint16_t& segment, int& value1, int& value2) { segment = 0; value1 = 0; value2 = 0; }
void ResetWindows() {}

bool OpenSysopTerminal(bool) { return false; }
bool SysopTerminalPresent() { return false; }
void PlainClear() {}
void PlainPrintLine(std::string_view, int) {}
void PlainPrint(std::string_view, int) {}
bool PlainReadLine(std::string&) { return false; }
void StartScreenMirror() {}
void RefreshScreenMirror() {}
void SuspendScreenMirror() {}
void ResumeScreenMirror() {}
void StopScreenMirror() {}
void AddClosingLine(std::string_view) {}
std::string LocalKey() { return ""; }
bool LocalKeyPending() { return false; }
void QueueLocalKeys(std::string_view) {}
void ConsoleBell(int) {}
int RunSysopShell() { return 0; }
