// A small program on the door library that prints its clock: its arguments
// (if any), then the local date and time as "YYYY-MM-DD HH:MM:SS", on one
// line of standard output. Whole-process tests run it to see which clock a
// program started with their settings reads.
#include <cstdio>

#include "platform/clock.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) std::printf("%s ", argv[i]);
    const LocalDate today = TodayDate();
    std::printf("%04d-%02d-%02d %s\n", today.Year, today.Month, today.Day, TimeOfDayText().c_str());
    return 0;
}
