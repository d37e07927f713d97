// A DORINFO file: read, then written back.
#include "dropfile_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return FuzzDropFile("RBBS", "DORINFO1.DEF", data, size);
}
