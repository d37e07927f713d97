// The UTF-8 decoding of a caller's bytes: the reader on the input, one byte
// at a time, and as keys. Checked: each character gives at most one code
// page 437 byte, and the door's own text as UTF-8 reads back as it was,
// also after the input's bytes (whatever they left unfinished is dropped at
// the next lead byte).
#include <string>

#include "fuzz_door.h"
#include "term/caller_utf8.h"
#include "term/key_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Utf8Reader reader;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const int code = reader.Take(data[i]);
        if (code < -1 || code > 255) FuzzFinding("a code outside code page 437");
        if ((data[i] & 0xC0) != 0x80) ++characters;
        if (code >= 0 && characters == 0) FuzzFinding("a character without a lead byte");
    }

    CallerKeyReader keys(/*utf8=*/true);
    std::string typed;
    for (std::size_t i = 0; i < size; ++i) keys.Take(data[i], typed);
    keys.GapPassed(typed);
    if (typed.size() > size) FuzzFinding("more keys than bytes");

    // Every code page 437 byte from 32 up, as the door sends them, after
    // an ASCII letter that ends whatever the input left unfinished.
    std::string text;
    for (int byte = 32; byte < 256; ++byte) text += static_cast<char>(byte);
    std::string wire;
    AppendCp437AsUtf8(wire, text);
    reader.Take('A');
    std::string back;
    for (char c : wire) {
        const int code = reader.Take(static_cast<unsigned char>(c));
        if (code >= 0) back += static_cast<char>(code);
    }
    if (back != text) FuzzFinding("the door's text did not read back as it was");
    return 0;
}
