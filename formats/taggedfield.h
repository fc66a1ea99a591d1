#pragma once

#include <cstdint>

namespace qxl {
class Stream;
}

namespace qx2 {

// Reading side of the tagged framing (tag, 32-bit length, content) that
// the clipboard payload and the save and high-score files share with the
// map file. The writers are the Map::write*Field functions.

// The four tag bytes in file order, as a little-endian number.
constexpr uint32_t FieldTag(const char (&name)[5])
{
    return uint32_t(uint8_t(name[0])) | (uint32_t(uint8_t(name[1])) << 8)
           | (uint32_t(uint8_t(name[2])) << 16) | (uint32_t(uint8_t(name[3])) << 24);
}

// Throws IOError "Read past end of stream" when fewer than 4 bytes are left.
uint32_t ReadFieldTag(qxl::Stream* stream);

// Throws IOError "Read past end of stream" unless length bytes are left.
void RequireFieldBytes(qxl::Stream* stream, unsigned long length);

// Moves past a field's content. Never beyond the end of the stream, so a
// field that claims more than is left makes the next tag read fail.
void SkipField(qxl::Stream* stream, unsigned long length);

// where: "clipboard data", "q2s file", ...
void WarnUnrecognizedField(uint32_t tag, const char* where);

}
