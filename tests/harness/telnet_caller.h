// Callers over TCP on loopback: a listener whose accepted connection a test
// hands to the door as its standard input and output, and a scripted telnet
// client (libtelnet) that plays the caller on the other end, with the
// caller's screen rendered by libvterm.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "gatewright/testkit/door_process.h"
#include "platform/unique_fd.h"

struct telnet_t;
union telnet_event_t;

// Listens on 127.0.0.1 at a port the kernel picks.
class LoopbackListener {
public:
    LoopbackListener();
    int Port() const { return port_; }
    // The next connection; invalid after `timeoutMs` without one.
    UniqueFd Accept(int timeoutMs = 5000);

private:
    UniqueFd fd_;
    int port_ = 0;
};

// A connected socket to 127.0.0.1:<port>.
UniqueFd ConnectLoopback(int port);

// The port a stand-in BBS or inetd (tests/harness/drivers) says on its
// terminal that it listens on ("listening on 127.0.0.1:<port>"); 0 when it
// has not said so within `timeoutMs`.
int AnnouncedPort(DoorProcess& program, int timeoutMs);

// A telnet client on a connected socket. It accepts what a terminal's telnet
// client accepts (the server's echo, go-ahead suppression, binary both
// ways) and at the start offers its terminal type and window size and asks
// for go-ahead suppression, as clients do.
class TelnetCaller {
public:
    explicit TelnetCaller(UniqueFd socket);
    ~TelnetCaller();
    TelnetCaller(const TelnetCaller&) = delete;
    TelnetCaller& operator=(const TelnetCaller&) = delete;

    // Keys as a user types them: escaped for the wire (0xFF doubled).
    void Type(std::string_view keys);
    // Bytes sent as they are: line ends of one's choosing, commands.
    void SendRaw(std::string_view wire);

    // Waits (reading, answering negotiations) until the screen or the data
    // holds the text; false on time-out or when the door closed first.
    bool WaitText(std::string_view text, int timeoutMs = 15000);
    // The same until `done` holds: for what is not text on the screen,
    // such as the door's answers to the client's offers, which may come
    // after the text that was waited for.
    bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000);
    // Reads for a while without waiting for anything in particular.
    void Pump(int milliseconds);
    // Waits until the door closes the connection.
    bool WaitClosed(int timeoutMs = 15000);
    // Closes the client's end (the caller hangs up).
    void HangUp() { socket_.Reset(); }

    VtScreen& Screen() { return screen_; }
    // Everything that reached the screen, and everything on the wire, since
    // the last ClearReceived.
    const std::string& Data() const { return data_; }
    const std::string& Wire() const { return wire_; }
    void ClearReceived();

    // What the door said it does (WILL) and asked the client to do (DO), in
    // the order said.
    const std::string& DoorWill() const { return doorWill_; }
    const std::string& DoorDo() const { return doorDo_; }
    // Where the options stand for the client: the door echoing, the door
    // and the client binary.
    bool DoorEchoes() const { return doorEchoes_; }
    bool DoorBinary() const { return doorBinary_; }
    bool ClientBinary() const { return clientBinary_; }

private:
    static void OnEvent(telnet_t* telnet, telnet_event_t* event, void* self);
    void PumpOnce(int timeoutMs);
    void WriteAll(std::string_view bytes);

    UniqueFd socket_;
    telnet_t* telnet_ = nullptr;
    VtScreen screen_;
    std::string data_, wire_;
    std::string doorWill_, doorDo_;
    bool doorEchoes_ = false, doorBinary_ = false, clientBinary_ = false;
    bool closed_ = false;
};
