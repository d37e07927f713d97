// PCBOARD.SYS, the PCBoard 14 layout: read, then written back.
#include "dropfile_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return FuzzDropFile("PCB14", "PCBOARD.SYS", data, size);
}
