// The two window records and the operations the window writer and the ANSI
// interpreter share. Internal to the console library.
//
// Rows and columns here are screen coordinates counted from 0, as the
// records keep them; the public operations of window.h count from 1.
#pragma once

#include <cstdint>

enum class WindowWriter : uint8_t { Plain, Ansi };
enum class AnsiState : uint8_t { Normal, AfterEscape, Parameters };

constexpr int AnsiParameterCount = 10;
constexpr uint8_t WindowUndefined = 0xFF;

struct WindowRecord {
    WindowWriter Writer = WindowWriter::Plain;
    uint8_t CursorColumn = 0;
    uint8_t CursorRow = 0;
    uint8_t Top = WindowUndefined;  // 0xFF: not defined
    uint8_t Left = 0;
    uint8_t Bottom = 0;
    uint8_t Right = 0;
    uint8_t WordWrap = 0;
    uint8_t Attribute = 7;
    uint8_t TabWidth = 8;
    uint16_t Parameters[AnsiParameterCount] = {};
    uint8_t ParameterIndex = 0;
    uint8_t SavedColumn = 0;
    uint8_t SavedRow = 0;
    AnsiState State = AnsiState::Normal;
};

// Window 1 is Windows[0], window 2 is Windows[1].
extern WindowRecord Windows[2];
// The video segment of the text screen, named in the saved screen image;
// 0 until the first window is defined or a segment is set.
extern uint16_t WindowVideoSegment;
// The colour text screen's segment, the one there is unless DESQview gave
// another.
constexpr uint16_t ColourSegment = 0xB800;

// Status codes of the window operations.
constexpr int16_t BadWindow = -1;
constexpr int16_t BadPage = -10;
constexpr int16_t NotDefined = -11;

// The record of window 1 or 2; for any other number status -1 and null.
WindowRecord* WindowOf(int window, int16_t& status);
// The same, and the window must be defined: otherwise status -11 and null.
WindowRecord* DefinedWindowOf(int window, int16_t& status);
inline bool WindowDefined(const WindowRecord& w) { return w.Top != WindowUndefined; }

// Cell operations on the text screen, in the window's attribute.
void StoreCell(const WindowRecord& w, uint8_t character);
void BlankCells(int row, int fromColumn, int toColumn, uint8_t attribute);
void ClearWindowArea(WindowRecord& w);   // blanks, cursor to the top-left
void ScrollWindowUp(const WindowRecord& w);
void WindowLineFeed(WindowRecord& w);    // down a row, scrolling on the bottom row
void FollowCursor(const WindowRecord& w); // the screen's cursor to the window's
