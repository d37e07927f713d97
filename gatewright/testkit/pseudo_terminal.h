// A pseudo-terminal whose master side a test plays, for every in-process test
// that stands in for a terminal: the caller on the door's line (the door
// opens the slave by its path), or the sysop's terminal the console draws on.
// Both descriptors close with the object.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct PtyOptions {
    // Keep the test's own descriptor of the slave open: to read the line's
    // settings, or to see typed bytes arrive. Without it, closing the master
    // leaves nobody but the door on the line.
    bool KeepSlave = false;
    // Raw mode on the slave before the door opens it (needs KeepSlave).
    bool RawSlave = false;
    // Reads and writes on the master never block.
    bool NonBlockingMaster = false;
    // A window size of `Rows` rows by 80 columns (0: none set).
    int Rows = 0;
};

class PseudoTerminal {
public:
    explicit PseudoTerminal(PtyOptions options = {});
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool IsOpen() const { return master_ >= 0 && !slavePath_.empty(); }
    int Master() const { return master_; }
    // The test's own slave descriptor; -1 without KeepSlave.
    int Slave() const { return slave_; }
    const std::string& SlavePath() const { return slavePath_; }

    // The master side closes: for the caller's line, the carrier is gone.
    void HangUp();

    // Writes what the master takes now; returns how much.
    size_t WriteSome(std::string_view bytes);
    // Reads what the master has now.
    std::string ReadSome();

    // Whether the door's side of the line can read within the time (needs
    // KeepSlave): typed bytes reach the slave a moment after the write.
    bool SlaveReadable(int timeoutMs);

    // Reads from the master, adding to what is held, until `done` holds for
    // it or the time runs out; whether it held.
    bool ReadUntil(const std::function<bool(const std::string&)>& done, int timeoutMs);
    // The text before `marker` once it has come (what follows stays held);
    // nothing on time-out, when everything stays held.
    std::optional<std::string> ReadToMarker(std::string_view marker, int timeoutMs);
    // Everything held, which is then forgotten.
    std::string TakeHeld();

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string held_;
};
