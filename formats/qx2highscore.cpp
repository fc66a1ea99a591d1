#include "qx2highscore.h"

#include "bufferstream.h"
#include "errors.h"
#include "map.h"
#include "taggedfield.h"

using qx2::QX2HighScore;

namespace {

constexpr uint32_t TagFormat = qx2::FieldTag("QX2H");
constexpr uint32_t TagFile = qx2::FieldTag("FILE");
constexpr uint32_t TagType = qx2::FieldTag("TYPE");
constexpr uint32_t TagName = qx2::FieldTag("NAME");
constexpr uint32_t TagSave = qx2::FieldTag("SAVE");
constexpr uint32_t TagEnd = qx2::FieldTag("END ");

}

void QX2HighScore::read(qxl::Stream* stream)
{
    uint32_t tag = ReadFieldTag(stream);
    uint32_t length = stream->read32();
    if (tag != TagFormat)
        throw qxl::FormatError(qxl::ExceptionText("Invalid q2h file format"));
    formatVersion = stream->readString(length);

    for (;;) {
        tag = ReadFieldTag(stream);
        length = stream->read32();
        switch (tag) {
        case TagEnd:
            SkipField(stream, length);
            return;
        case TagFile: {
            // Every FILE starts an entry; the fields after it fill that one.
            std::string name = stream->readString(length);
            entries.emplace_back();
            entries.back().file = std::move(name);
            break;
        }
        case TagType:
            if (entries.empty())
                throw qxl::IOError(qxl::ExceptionText("Got a TYPE field with no FILE"));
            entries.back().type = stream->readString(length);
            break;
        case TagName:
            if (entries.empty())
                throw qxl::IOError(qxl::ExceptionText("Got a NAME field with no FILE"));
            entries.back().name = stream->readString(length);
            break;
        case TagSave:
            if (entries.empty())
                throw qxl::IOError(qxl::ExceptionText("Got a SAVE field with no FILE"));
            entries.back().save.read(stream, length);
            break;
        default:
            WarnUnrecognizedField(tag, "q2h file");
            SkipField(stream, length);
            break;
        }
    }
}

void QX2HighScore::write(qxl::Stream* stream) const
{
    Map::writeStringField(stream, "QX2H", formatVersion);
    for (const Entry& entry : entries) {
        qxl::BufferStream record;
        entry.save.write(&record);
        Map::writeStringField(stream, "FILE", entry.file);
        Map::writeStringField(stream, "TYPE", entry.type);
        Map::writeStringField(stream, "NAME", entry.name);
        Map::writeBufferField(stream, "SAVE", record);
    }
    Map::writeEmptyField(stream, "END ");
}
