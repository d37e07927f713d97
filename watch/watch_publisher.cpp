// The node's socket, its watchers, and what goes between them and the door.
#include "watch/watch_publisher.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include "console/screen.h"
#include "console/sysop.h"
#include "console/console_bell.h"
#include "platform/clock.h"
#include "platform/unique_fd.h"
#include "platform/lifecycle.h"
#include "platform/wait.h"
#include "watch/run_directory.h"

namespace {

// Places for watchers (each is one of the wait's descriptors). Only a
// watcher that said Hello for a view holds one. The sysop can always
// attach: a watcher that finds them all taken gets the place of the viewer
// that attached longest ago, never the key holder's.
constexpr size_t MaxWatchers = 8;
static_assert(MaxWatchers >= 2, "a place beside the key holder's can always be given");
// Connections that have not said Hello yet. A new one beyond these closes
// the oldest of them, so connections that never speak keep nobody out.
constexpr size_t MaxGreeting = 8;
constexpr char ScanF5 = 63;

struct Watcher {
    UniqueFd Fd;
    FrameReader In;
    std::string Out;
    int64_t HelloByMs = 0;     // closed when it has not said Hello by then
    bool Greeted = false;      // said Hello (for a view or a listing)
    bool Viewing = false;      // said Hello for a view (not a listing)
    uint64_t Attached = 0;     // the order of its Hello for a view, from 1
    bool CloseWhenSent = false;  // a listing, answered
    bool Keys = false;         // holds the keys
    bool ShellDone = false;    // its shell (F5) ended
    bool Sent = false;         // has had the whole screen
    uint8_t Screen[ScreenBytes] = {};
    int CursorRow = 0, CursorColumn = 0;
    WatchInfo Info;
};

struct Publisher {
    UniqueFd Listener;
    std::string Path;
    WatchInfoSource Source = nullptr;
    std::string Topic;
    std::vector<std::unique_ptr<Watcher>> Watchers;
    uint64_t FlushedGeneration = 0;
    Watcher* ShellWatcher = nullptr;  // pressed F5; its shell runs next
    uint64_t Attachments = 0;         // Hellos for a view so far
    bool CleanupRegistered = false;
} publisher;

WatchInfo CurrentInfo() {
    WatchInfo info;
    if (publisher.Source) info = publisher.Source();
    info.Topic = publisher.Topic;
    return info;
}

void HandKeysOn() {
    for (const auto& watcher : publisher.Watchers)
        if (watcher->Keys) return;
    for (const auto& watcher : publisher.Watchers) {
        if (!watcher->Viewing) continue;
        watcher->Keys = true;
        AppendFrame(watcher->Out, WatchFrame::Role, std::string(1, '\1'));
        return;
    }
}

void Drop(Watcher* gone) {
    if (publisher.ShellWatcher == gone) publisher.ShellWatcher = nullptr;
    std::erase_if(publisher.Watchers, [gone](const std::unique_ptr<Watcher>& w) { return w.get() == gone; });
    HandKeysOn();
}

// Writes what it can without waiting; false when the watcher is gone.
bool Send(Watcher& watcher) {
    while (!watcher.Out.empty()) {
        const ssize_t n = ::send(watcher.Fd.Get(), watcher.Out.data(), watcher.Out.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) return false;
        watcher.Out.erase(0, static_cast<size_t>(n));
    }
    return !(watcher.Out.empty() && watcher.CloseWhenSent);
}

void AppendScreen(Watcher& watcher) {
    const std::string update =
        EncodeScreenUpdate(watcher.Sent ? watcher.Screen : nullptr, watcher.CursorRow, watcher.CursorColumn,
                           TextScreen, ScreenCursorRow, ScreenCursorColumn);
    if (update.empty()) return;
    AppendFrame(watcher.Out, WatchFrame::Screen, update);
    std::memcpy(watcher.Screen, TextScreen, ScreenBytes);
    watcher.CursorRow = ScreenCursorRow;
    watcher.CursorColumn = ScreenCursorColumn;
    watcher.Sent = true;
}

void AppendInfo(Watcher& watcher, const WatchInfo& info) {
    AppendFrame(watcher.Out, WatchFrame::Info, EncodeWatchInfo(info));
    watcher.Info = info;
}

size_t ViewingCount() {
    size_t count = 0;
    for (const auto& watcher : publisher.Watchers) count += watcher->Viewing ? 1 : 0;
    return count;
}

// Every place taken: the viewer that attached longest ago, other than the
// key holder (whose shell may be running), is told it gave way, gets what
// its socket takes at once, and is closed.
void GiveWay() {
    Watcher* oldest = nullptr;
    for (const auto& watcher : publisher.Watchers) {
        if (!watcher->Viewing || watcher->Keys || publisher.ShellWatcher == watcher.get()) continue;
        if (oldest == nullptr || watcher->Attached < oldest->Attached) oldest = watcher.get();
    }
    if (oldest == nullptr) return;
    AppendFrame(oldest->Out, WatchFrame::GaveWay, "");
    Send(*oldest);
    Drop(oldest);
}

void Hello(Watcher& watcher, std::string_view payload) {
    if (watcher.Greeted || payload.size() != 1) return;
    watcher.Greeted = true;
    if (static_cast<uint8_t>(payload[0]) == HelloView && ViewingCount() >= MaxWatchers) GiveWay();
    AppendInfo(watcher, CurrentInfo());
    if (static_cast<uint8_t>(payload[0]) != HelloView) {
        watcher.CloseWhenSent = true;
        return;
    }
    watcher.Viewing = true;
    watcher.Attached = ++publisher.Attachments;
    AppendScreen(watcher);
    AppendFrame(watcher.Out, WatchFrame::Role, std::string(1, '\0'));
    HandKeysOn();
}

// The holder's keys join the sysop's keyboard queue. An F5 among them is
// marked as the watcher's, so the shell runs in its terminal.
unsigned TakeKeys(Watcher& watcher, std::string_view keys) {
    if (!watcher.Keys || keys.empty()) return 0;
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        if (keys[i] != '\0') continue;
        if (keys[i + 1] == ScanF5) publisher.ShellWatcher = &watcher;
        ++i;
    }
    QueueLocalKeys(keys);
    return WaitLocalKey;
}

// Reads and answers one watcher; false when it is gone or broke the rules.
bool Serve(Watcher& watcher, short revents, unsigned& result) {
    if (revents & POLLIN) {
        char buffer[4096];
        const ssize_t n = ::recv(watcher.Fd.Get(), buffer, sizeof buffer, 0);
        if (n == 0) return false;
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) watcher.In.Feed(buffer, static_cast<size_t>(n));
        uint8_t kind = 0;
        std::string payload;
        while (watcher.In.Next(kind, payload)) {
            if (kind == WatchFrame::Hello) Hello(watcher, payload);
            else if (kind == WatchFrame::Keys) result |= TakeKeys(watcher, payload);
            else if (kind == WatchFrame::ShellDone && publisher.ShellWatcher == &watcher) watcher.ShellDone = true;
        }
        if (watcher.In.Broken()) return false;
    } else if (revents & (POLLHUP | POLLERR | POLLNVAL)) {
        return false;
    }
    return Send(watcher);
}

// Serving one watcher may drop another (a Hello that takes a place), so
// the watcher is held by its own address, not by its slot in the list.
unsigned WatcherReady(int fd, short revents) {
    Watcher* ready = nullptr;
    for (const auto& watcher : publisher.Watchers)
        if (watcher->Fd.Get() == fd) ready = watcher.get();
    if (ready == nullptr) return 0;
    unsigned result = 0;
    if (!Serve(*ready, revents, result)) Drop(ready);
    return result;
}

bool PeerAllowed(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return peer.uid == ::geteuid() || peer.uid == 0;
}

// The connections that have not said Hello, oldest first.
std::vector<Watcher*> Greeting() {
    std::vector<Watcher*> greeting;
    for (const auto& watcher : publisher.Watchers)
        if (!watcher->Greeted) greeting.push_back(watcher.get());
    return greeting;
}

// Takes what the backlog holds, at most as many as may wait for their
// Hello, so a peer that keeps connecting cannot keep the wait here.
unsigned ListenerReady(int fd, short) {
    for (size_t taken = 0; taken < MaxGreeting; ++taken) {
        UniqueFd peer(::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!peer.Valid()) return 0;
        if (!PeerAllowed(peer.Get())) continue;
        const std::vector<Watcher*> greeting = Greeting();
        if (greeting.size() >= MaxGreeting) Drop(greeting.front());
        auto watcher = std::make_unique<Watcher>();
        watcher->Fd = std::move(peer);
        watcher->HelloByMs = NowMs() + WatchHelloLimitMs;
        publisher.Watchers.push_back(std::move(watcher));
    }
    return 0;
}

// Closes the connections whose time to say Hello has passed.
void DropSilent() {
    const int64_t now = NowMs();
    for (Watcher* watcher : Greeting())
        if (now >= watcher->HelloByMs) Drop(watcher);
}

// The wait sleeps no longer than the first time to say Hello that is still
// to come; without a connection waiting for one, as long as it likes.
int UntilNextHelloLimit() {
    int64_t first = -1;
    for (Watcher* watcher : Greeting())
        if (first < 0 || watcher->HelloByMs < first) first = watcher->HelloByMs;
    if (first < 0) return -1;
    return static_cast<int>(std::max<int64_t>(0, first - NowMs()));
}

// Before the wait sleeps: each viewing watcher gets what changed since it
// was last sent anything. A watcher still taking its last update gets the
// changes gathered into its next one.
void FlushWatchers() {
    if (publisher.Watchers.empty()) return;
    const bool screenChanged = publisher.FlushedGeneration != ScreenGeneration;
    publisher.FlushedGeneration = ScreenGeneration;
    const WatchInfo info = CurrentInfo();
    std::vector<Watcher*> gone;
    for (const auto& watcher : publisher.Watchers) {
        if (!watcher->Viewing || !watcher->Out.empty()) continue;
        if (!(watcher->Info == info)) AppendInfo(*watcher, info);
        if (screenChanged || !watcher->Sent) AppendScreen(*watcher);
        if (!Send(*watcher)) gone.push_back(watcher.get());
    }
    for (Watcher* watcher : gone) Drop(watcher);
}

// The publisher's part of the door's wait, before every sleep: the
// watchers' updates sent, then the listening socket and the watchers named
// (asking for output only while bytes wait to go out). Without a watcher
// this is the listening socket alone.
void WatchForSleep(WatchList& list) {
    if (!publisher.Listener.Valid()) return;
    DropSilent();
    FlushWatchers();
    list.Add(publisher.Listener.Get(), POLLIN, ListenerReady);
    for (const auto& watcher : publisher.Watchers)
        list.Add(watcher->Fd.Get(), static_cast<short>(POLLIN | (watcher->Out.empty() ? 0 : POLLOUT)), WatcherReady);
}

// The shell asked for by a watcher runs in the watcher's terminal: the
// watcher is told to run it and the door waits (the line held by the
// caller of this) until the watcher says it ended or goes away, or the
// limit ends the wait (the shell then runs on in the watcher's terminal;
// its end is not waited for any more).
int WatcherShell(const ShellWaitLimit& limit) {
    Watcher* watcher = publisher.ShellWatcher;
    publisher.ShellWatcher = nullptr;
    if (watcher == nullptr) return ShellNotTaken;
    publisher.ShellWatcher = watcher;
    watcher->ShellDone = false;
    FlushWatchers();
    AppendFrame(watcher->Out, WatchFrame::Shell, "");
    if (!Send(*watcher)) {
        Drop(watcher);
        return -1;
    }
    bool abandoned = false;
    while (publisher.ShellWatcher == watcher && !watcher->ShellDone) {
        abandoned = (limit.Over && limit.Over()) || (limit.DeadlineMs >= 0 && NowMs() >= limit.DeadlineMs);
        if (abandoned) break;
        WaitForEvents(limit.DeadlineMs);
    }
    const bool ended = publisher.ShellWatcher == watcher;
    publisher.ShellWatcher = nullptr;
    if (abandoned) return ShellAbandoned;
    return ended ? 0 : -1;
}

// A socket already at the path: a live session's (it answers) is left
// alone; a dead session's is removed. Anything else is not ours to remove.
Failure ClearStaleSocket(const std::string& path) {
    struct stat found {};
    if (::lstat(path.c_str(), &found) != 0) return {};
    if (!S_ISSOCK(found.st_mode)) return OwnFailure("publish", path, "exists and is not a socket");
    // Without waiting: a live session busy elsewhere (a full backlog) is
    // still live.
    UniqueFd probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool refused = probe.Valid() &&
                         ::connect(probe.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
                         errno == ECONNREFUSED;
    if (!refused) return OwnFailure("publish", path, "another session is running on this node");
    ::unlink(path.c_str());
    return {};
}

}  // namespace

Failure StartWatchPublisher(const std::string& named, int node, WatchInfoSource source) {
    StopWatchPublisher();
    std::string dir;
    if (Failure failure = PrepareRunDirectory(named, dir)) return failure;
    const std::string path = NodeSocketPath(dir, node);
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return OwnFailure("publish", path, "path too long for a socket");
    if (Failure failure = ClearStaleSocket(path)) return failure;
    UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Made private from the start: the directory already keeps others out.
    const mode_t mask = ::umask(0177);
    const bool bound =
        listener.Valid() && ::bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(mask);
    if (!bound || ::listen(listener.Get(), 4) != 0) {
        Failure failure = SystemFailure("publish", path, errno);
        if (bound) ::unlink(path.c_str());
        return failure;
    }
    ::chmod(path.c_str(), 0600);
    publisher.Listener = std::move(listener);
    publisher.Path = path;
    publisher.Source = source;
    publisher.FlushedGeneration = ScreenGeneration;
    RegisterRemovalAtFatalSignal(publisher.Path.c_str());
    if (!publisher.CleanupRegistered) {
        publisher.CleanupRegistered = true;
        RegisterCleanup(StopWatchPublisher);
    }
    WaitClient client;
    client.Watch = WatchForSleep;
    client.LongestSleepMs = UntilNextHelloLimit;
    AddWaitClient(client);
    SetShellElsewhere(WatcherShell);
    SetBellListener(WatchBell);
    return {};
}

void StopWatchPublisher() {
    if (!publisher.Listener.Valid()) return;
    // The session's last screen (the end of the goodbye, a lost carrier)
    // goes to the watchers as far as their sockets take it at once: after
    // the last wait there is no later sleep to send it before.
    FlushWatchers();
    SetShellElsewhere(nullptr);
    SetBellListener(nullptr);
    publisher.Watchers.clear();
    publisher.ShellWatcher = nullptr;
    publisher.Attachments = 0;
    publisher.Topic.clear();
    publisher.Listener.Reset();
    ForgetRemovalAtFatalSignal(publisher.Path.c_str());
    ::unlink(publisher.Path.c_str());
    publisher.Path.clear();
}

bool WatchPublisherActive() { return publisher.Listener.Valid(); }

bool WatchersAttached() { return ViewingCount() > 0; }

const std::string& WatchSocketPath() { return publisher.Path; }

void SetWatchTopic(std::string_view topic) { publisher.Topic = topic; }

// Goes out with the next update, before the wait sleeps; a watcher that has
// not taken its last update yet gets it after that one.
void WatchBell() {
    for (const auto& watcher : publisher.Watchers)
        if (watcher->Viewing) AppendFrame(watcher->Out, WatchFrame::Bell, "");
}
