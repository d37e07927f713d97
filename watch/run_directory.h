// Where sessions publish their sockets: one directory per user, private to
// that user, one socket per node in it.
//
// The directory is $XDG_RUNTIME_DIR/lfall when XDG_RUNTIME_DIR is set, else
// /run/lfall for root and /tmp/lfall-<uid> for other users; the WATCH=
// keyword (and lfall-watch's -d) names another. It is created with mode
// 0700 when missing. An existing one is used only when it is a directory
// (not a symbolic link) owned by the user with no group or other access,
// so no one else can reach the sockets or plant one.
#pragma once

#include <string>

#include "platform/failure.h"

std::string DefaultRunDirectory();

// `named` empty: the default; its path comes back in `dir` either way.
// Creates the directory when missing (its parent must exist). A failure
// naming the directory when it cannot be made ("make") or is not safe to use
// ("check").
Failure PrepareRunDirectory(const std::string& named, std::string& dir);
// The same check without creating anything (for a watcher).
Failure CheckRunDirectory(const std::string& named, std::string& dir);

std::string NodeSocketPath(const std::string& dir, int node);
// The node of a socket's file name ("node<N>.sock"), or -1.
int NodeOfSocketName(const std::string& name);
