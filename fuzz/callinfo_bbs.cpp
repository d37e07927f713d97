// CALLINFO.BBS: read, then written back.
#include "door/dropfiles.h"
#include "dropfile_target.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    return FuzzDropFile("WILDCAT", "CALLINFO.BBS", ReadCallInfo, WriteCallInfo, data, size);
}
