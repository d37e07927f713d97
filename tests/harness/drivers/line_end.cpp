// A small program on the door library for tests of the program's end.
//
//   driver_line_end <mark file> <mode> [<pty slave>]
//
// It installs the program end, registers a clean-up that appends "cleanup"
// to the mark file, and then, by mode:
//   normal     forks a child that ends with exit(0), waits for it, ends
//   terminate  writes "waiting" to standard output and waits for ever
//   handler    the same, with a terminate handler that appends "handler"
//   hangup     opens the pty slave as port 1 and waits; its terminate
//              handler appends "handler" and then "line up" or "carrier
//              lost" as the line says
//   fatal      opens the pty slave as port 1, then waits for ever (the test
//              kills it with SIGINT and looks at the slave's settings)
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "gatewright/session.h"
#include "door/comm_open.h"
#include "session/session_line.h"
#include "platform/lifecycle.h"
#include "serial/line.h"
#include "platform/wait.h"

namespace {

std::string MarkFile;

void Mark(const char* word) {
    if (FILE* file = std::fopen(MarkFile.c_str(), "a")) {
        std::fprintf(file, "%s\n", word);
        std::fclose(file);
    }
}

void Cleanup() { Mark("cleanup"); }

void Terminate() {
    Mark("handler");
    EndProgram(0);
}

void SayWaiting() {
    std::printf("waiting\n");
    std::fflush(stdout);
}

void Run(const std::string& mode, const std::string& port) {
    if (mode == "normal") {
        pid_t child = fork();
        if (child == 0) std::exit(0);
        int status = 0;
        waitpid(child, &status, 0);
        return;
    }
    if (mode == "handler") SetTerminateHandler(Terminate);
    if (mode == "fatal" || mode == "hangup") {
        DoorSession.CommPort = 1;
        DoorSession.BaudRate = 38400;
        DoorSession.DataBits = 8;
        CallerLine.PortPath = port;
        CommOpen("", "");
    }
    if (mode == "hangup") {
        SetTerminateHandler([] {
            Mark("handler");
            Mark(CarrierPresent() ? "line up" : "carrier lost");
            EndProgram(0);
        });
    }
    SayWaiting();
    for (;;) WaitForEvents(-1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    MarkFile = argv[1];
    InstallProgramEnd();
    RegisterCleanup(Cleanup);
    int status = 0;
    try {
        Run(argv[2], argc > 3 ? argv[3] : "");
    } catch (const ProgramEnd& end) {
        status = end.Status;
    }
    RunCleanupOnce();
    return status;
}
