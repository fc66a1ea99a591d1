/*
 * Stores one save record as tagged fields, the version first. Reading then takes FILE, PATH and
 * GAME in any order up to the end field; a repeated field replaces the earlier one, and an absent
 * one leaves its member as it was. Writing uses a fixed order.
 */
#include "qx2save.h"

#include "bufferstream.h"
#include "map.h"
#include "taggedfield.h"

using qx2::QX2Save;

namespace {

constexpr qx2::FieldTag TagFormat("QX2S");
constexpr qx2::FieldTag TagPath("PATH");
constexpr qx2::FieldTag TagGame("GAME");

}

void QX2Save::read(qxl::Stream* stream)
{
    formatVersion = ReadFormatField(stream, TagFormat, "q2s");
    ReadFields(stream, "q2s file", [&](uint32_t tag, uint32_t length) {
        switch (tag) {
        case TagFile:
            file = stream->readString(length);
            return true;
        case TagPath:
            path = stream->readString(length);
            return true;
        case TagGame:
            game.read(stream, length);
            return true;
        // Nothing may be read before returning false, since ReadFields then skips the full length.
        default:
            return false;
        }
    });
}

void QX2Save::write(qxl::Stream* stream) const
{
    qxl::BufferStream record;
    game.write(&record);

    Map::writeStringField(stream, TagFormat, formatVersion);
    Map::writeStringField(stream, TagFile, file);
    Map::writeStringField(stream, TagPath, path);
    Map::writeBufferField(stream, TagGame, record);
    Map::writeEmptyField(stream, TagEnd);
}
