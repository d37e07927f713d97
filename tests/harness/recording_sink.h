// An output sink that keeps what the writers produce instead of sending it:
// the caller's bytes, and the local window's text with its colours, so a
// test can run the code writer without a line or a screen.
#pragma once

#include <string>
#include <string_view>

#include "gatewright/output.h"

class RecordingSink final : public OutputSink {
public:
    // Every byte for the caller, in order (carrier checks leave nothing).
    std::string caller;
    // The text for local window 1, each colour change written into it as
    // "[foreground,background]" where it happened.
    std::string local;
    // The same for the other windows (the status area).
    std::string status;

    void Caller(std::string_view bytes) override;
    void Local(std::string_view text) override;
    void LocalColour(int foreground, int background) override;

    // Forgets everything recorded.
    void Clear();
};
