#include "qx2save.h"

#include "bufferstream.h"
#include "errors.h"
#include "map.h"
#include "taggedfield.h"

using qx2::QX2Save;

namespace {

constexpr uint32_t TagFormat = qx2::FieldTag("QX2S");
constexpr uint32_t TagFile = qx2::FieldTag("FILE");
constexpr uint32_t TagPath = qx2::FieldTag("PATH");
constexpr uint32_t TagGame = qx2::FieldTag("GAME");
constexpr uint32_t TagEnd = qx2::FieldTag("END ");

}

void QX2Save::read(qxl::Stream* stream)
{
    uint32_t tag = ReadFieldTag(stream);
    uint32_t length = stream->read32();
    if (tag != TagFormat)
        throw qxl::FormatError(qxl::ExceptionText("Invalid q2s file format"));
    formatVersion = stream->readString(length);

    for (;;) {
        tag = ReadFieldTag(stream);
        length = stream->read32();
        switch (tag) {
        case TagEnd:
            SkipField(stream, length);
            return;
        case TagFile:
            file = stream->readString(length);
            break;
        case TagPath:
            path = stream->readString(length);
            break;
        case TagGame:
            game.read(stream, length);
            break;
        default:
            WarnUnrecognizedField(tag, "q2s file");
            SkipField(stream, length);
            break;
        }
    }
}

void QX2Save::write(qxl::Stream* stream) const
{
    qxl::BufferStream record;
    game.write(&record);

    Map::writeStringField(stream, "QX2S", formatVersion);
    Map::writeStringField(stream, "FILE", file);
    Map::writeStringField(stream, "PATH", path);
    Map::writeBufferField(stream, "GAME", record);
    Map::writeEmptyField(stream, "END ");
}
