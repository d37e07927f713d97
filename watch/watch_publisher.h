// The session published for watchers: a Unix-domain socket for the node in
// the run directory (watch/run_directory.h), through which lfall-watch
// shows the node's text screen and sends the sysop's keys.
//
// Only a peer of the door's own user or root is accepted, and one that has
// not said Hello within WatchHelloLimitMs is closed; eight watchers may view
// at once. Without a watcher the listening socket is all the door's wait
// watches: nothing wakes and nothing is done. With watchers, the screen's changed cells go
// out before the wait sleeps, as often as the local mirror redraws. The
// first watcher holds the keys, the others view; when it leaves, the next
// one holds them. Keys from the holder go into the local key queue, as if
// typed at the sysop's terminal. The socket is removed however the session
// ends, short of SIGKILL (a later session on the node replaces the dead
// socket).
#pragma once

#include <string>
#include <string_view>

#include "platform/failure.h"
#include "watch/watch_protocol.h"

// Supplies what a listing shows of the session (node, caller, minutes
// left); the publisher adds the topic it was given.
using WatchInfoSource = WatchInfo (*)();

// Publishes the session on the node's socket in the directory `named` (the
// default when empty). A failure when the directory is not safe to use (it
// names the directory), or the node's socket belongs to a session that is
// still running or cannot be made (it names the socket); then nothing is
// published.
Failure StartWatchPublisher(const std::string& named, int node, WatchInfoSource source);
// Closes the watchers and removes the socket (also run at program end).
void StopWatchPublisher();
bool WatchPublisherActive();
// Whether anybody is watching the screen now.
bool WatchersAttached();
// The socket's path while published.
const std::string& WatchSocketPath();

void SetWatchTopic(std::string_view topic);
// Rings the bell on every watcher's terminal (the console bell comes here
// by itself while the session is published).
void WatchBell();
