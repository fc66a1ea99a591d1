#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace qxl {
class Stream;
}

namespace qx2 {

// Reading side of the tagged framing (tag, 32-bit length, content) that
// the clipboard payload and the save and high-score files share with the
// map file. The writers are the Map::write*Field functions.

// The four tag bytes in file order, held as the little-endian number that
// read32 gives and write32 stores.
struct FieldTag {
    constexpr FieldTag(const char* name)
        : value(uint32_t(uint8_t(name[0])) | (uint32_t(uint8_t(name[1])) << 8)
                | (uint32_t(uint8_t(name[2])) << 16) | (uint32_t(uint8_t(name[3])) << 24))
    {
    }
    constexpr operator uint32_t() const { return value; }

    uint32_t value;
};

// Tags that more than one of the files use.
constexpr FieldTag TagEnd("END ");
constexpr FieldTag TagPacked("PACK"); // packed cell data
constexpr FieldTag TagClue("CLUE");   // a map's clue text; the clipboard's clue list
constexpr FieldTag TagFile("FILE");   // save and high-score files

// Largest block whose length a packed field's 16-bit header can hold.
constexpr size_t MaxPackedSize = 0xFFFF;

// Throws IOError "Read past end of stream" when fewer than 4 bytes are left.
uint32_t ReadFieldTag(qxl::Stream* stream);

// Throws IOError "Read past end of stream" unless length bytes are left.
void RequireFieldBytes(qxl::Stream* stream, unsigned long length);

// Moves past a field's content. Never beyond the end of the stream, so a
// field that claims more than is left makes the next tag read fail.
void SkipField(qxl::Stream* stream, unsigned long length);

// The four tag bytes as they stand in the file, for messages.
std::string TagText(uint32_t tag);

// where: "clipboard data", "q2s file", ...
void WarnUnrecognizedField(uint32_t tag, const char* where);

// The first field of a file names its format and holds its version; any
// other tag throws FormatError "Invalid <kind> file format".
std::string ReadFormatField(qxl::Stream* stream, FieldTag format, const char* kind);

// Reads the fields up to and including "END ". readField is given each
// other field's tag and length and returns false for a tag it does not
// know; such a field is warned about and skipped.
void ReadFields(qxl::Stream* stream, const char* where,
                const std::function<bool(uint32_t tag, uint32_t length)>& readField);

}
