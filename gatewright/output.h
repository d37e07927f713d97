// Everything the caller sees: each text goes to the caller's terminal and
// into the local main window, in the same colour.
//
// All of it passes through one output sink: bytes for the caller, text and
// colour for the local window. The live sink sends the bytes down the line
// and writes the text into the active window; a test may put a recording
// sink in its place and look at what a writer produced without a line.
//
// Colours are the 16 PC text colours (foreground 0-15, background 0-7);
// -5 keeps the current colour.
#pragma once

#include <string>
#include <string_view>

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Bytes for the caller, in order. An empty text is a carrier check only.
    virtual void Caller(std::string_view bytes) = 0;
    // Text for the local window, in its current colour.
    virtual void Local(std::string_view text) = 0;
    // The colour of the local window from now on (foreground 16-31: blinking).
    virtual void LocalColour(int foreground, int background) = 0;
};

// The sink every output goes to: the live one unless a test put another in.
OutputSink& Output();

// Puts `sink` in place of the live sink until the guard goes.
class SinkInUse {
public:
    explicit SinkInUse(OutputSink& sink);
    ~SinkInUse();
    SinkInUse(const SinkInUse&) = delete;
    SinkInUse& operator=(const SinkInUse&) = delete;

private:
    OutputSink* previous_;
};

// The live sink in use again (for tests that run the door more than once).
void ResetOutput();
// Whether output goes to the live sink (no test sink in its place).
bool OutputIsLive();

// Bytes for the caller: with the live sink, a carrier check and the text
// queued in the transmit ring, which goes to the line when the program next
// waits (or sooner, when the ring fills). A full ring is waited on in the
// program's wait, serving the session meanwhile.
void SendRemote(std::string_view text);
// Text into the active local window; lineEnd 1 adds a line end.
void LocalPrint(std::string_view text, int lineEnd);
void LocalColour(double foreground, double background);

// The ANSI sequence of a colour pair (PC colours) and the pair remembered in
// the session; `out` stays as it is for colour -5 and is empty without
// ANSI graphics. The local window takes the colour too.
void ColorSequence(std::string& out, int foreground, int background);
std::string AnsiColorCode(int foreground, int background);
int AnsiColorNumber(int colour);

// Sends the unclamped position to the caller; clamps the caller's variables
// (row at most 23, column at most 80) and moves the local cursor there.
void CursorTo(int& row, int& column);
void CursorTo(int&& row, int&& column);

void NewLines(int count);
void RingBell();
// Clears the main window; the caller gets a form feed, or in an ANSI
// session the current colour, ESC [2J and ESC [H.
void ClearScreen();
