// lfall-watch: lists the door's sessions, or shows one node's screen and
// takes the sysop's keys for it from this terminal.
//
//   lfall-watch [-d DIR]         the running sessions
//   lfall-watch [-d DIR] NODE    watch that node
//
// DIR is the run directory the sessions publish in (the door's WATCH=);
// by default $XDG_RUNTIME_DIR/lfall, else /run/lfall for root and
// /tmp/lfall-<uid> for other users.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "session_list.h"
#include "session_view.h"
#include "watch/run_directory.h"

namespace {
int Usage() {
    std::fprintf(stderr, "usage: lfall-watch [-d DIR] [NODE]\n");
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    std::string named;
    std::string node;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-d" && i + 1 < argc) {
            named = argv[++i];
        } else if (arg.compare(0, 2, "-d") == 0 && arg.size() > 2) {
            named = arg.substr(2);
        } else if (!arg.empty() && arg[0] != '-' && node.empty() &&
                   arg.find_first_not_of("0123456789") == std::string::npos && arg.size() <= 5) {
            node = arg;
        } else {
            return Usage();
        }
    }
    std::string dir;
    if (const Failure failure = CheckRunDirectory(named, dir)) {
        std::fprintf(stderr, "lfall-watch: %s\n", failure.Text().c_str());
        return 1;
    }
    if (node.empty()) return ListSessions(dir);
    return ViewSession(NodeSocketPath(dir, std::atoi(node.c_str())));
}
