/*
 * Turns copied map cells and their clue texts into a tagged record and back. The packed cells must
 * be the first field; the clue list follows as a field of its own, and an end tag closes the
 * record. Writing prepares both payloads in memory buffers and only then sends them to the target
 * stream.
 */
#include "clipboardmap.h"

#include "bufferstream.h"
#include "errors.h"
#include "map.h"
#include "taggedfield.h"

using qx2::ClipboardMap;

void ClipboardMap::read(qxl::Stream* stream)
{
    const uint32_t tag = ReadFieldTag(stream);
    const uint32_t length = stream->read32();
    if (tag != TagPacked)
        throw qxl::FormatError(qxl::ExceptionText("Unrecognized clipboard format"));
    {
        // The field's length counts packed bytes, while the map data is given the unpacked size.
        const std::unique_ptr<qxl::BufferStream> cells = stream->unpack(long(length));
        mapData.read(cells.get(), (unsigned long)cells->size());
    }

    ReadFields(stream, "clipboard data", [&](uint32_t tag, uint32_t) {
        if (tag != TagClue)
            return false;
        // The zero count ends the list, not the field's length.
        clues.clear();
        for (uint32_t count = stream->read32(); count != 0; count = stream->read32())
            clues.push_back(stream->readString(count));
        return true;
    });
}

void ClipboardMap::write(qxl::Stream* stream) const
{
    // Built whole first, so a payload that cannot be read back is refused
    // before anything reaches the stream.
    qxl::BufferStream cells;
    mapData.write(&cells);
    if (cells.length > MaxPackedSize) {
        throw qxl::FormatError(
            qxl::ExceptionText("Selection too large to copy (%1 bytes, at most %2 fit)")
                .arg(cells.length)
                .arg(MaxPackedSize));
    }
    qxl::BufferStream packed;
    packed.pack(&cells);

    qxl::BufferStream list;
    for (const std::string& text : clues) {
        // The count includes the terminating zero, so an empty text is stored as 1 and cannot be
        // taken for the 0 that ends the list.
        list.write32(uint32_t(text.size() + 1));
        list.writeZString(text);
    }
    list.write32(0);

    Map::writeBufferField(stream, TagPacked, packed);
    Map::writeBufferField(stream, TagClue, list);
    Map::writeEmptyField(stream, TagEnd);
}
