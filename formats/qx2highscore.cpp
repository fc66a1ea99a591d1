/*
 * Stores a list of entries as tagged fields: a format field with the version, then FILE, TYPE,
 * NAME and SAVE for each entry, then an end field. Reading has no notion of a current entry beyond
 * the last one in the list. FILE must therefore come before the fields that belong to it, while
 * those may follow in any order or be absent.
 */
#include "qx2highscore.h"

#include "bufferstream.h"
#include "errors.h"
#include "map.h"
#include "taggedfield.h"

using qx2::QX2HighScore;

namespace {

constexpr qx2::FieldTag TagFormat("QX2H");
constexpr qx2::FieldTag TagType("TYPE");
constexpr qx2::FieldTag TagName("NAME");
constexpr qx2::FieldTag TagSave("SAVE");

}

void QX2HighScore::read(qxl::Stream* stream)
{
    formatVersion = ReadFormatField(stream, TagFormat, "q2h");
    // Every FILE starts an entry; the fields after it fill that one.
    const auto entry = [this](uint32_t tag) -> Entry& {
        // Calling back() on an empty vector is undefined, so a field ahead of the first FILE
        // becomes an IOError that names its tag.
        if (entries.empty()) {
            throw qxl::IOError(qxl::ExceptionText("Got a %1 field with no FILE")
                                   .arg(QString::fromStdString(TagText(tag))));
        }
        return entries.back();
    };
    ReadFields(stream, "q2h file", [&](uint32_t tag, uint32_t length) {
        switch (tag) {
        case TagFile: {
            // Read before the entry is added, so a failed read leaves no nameless entry behind.
            std::string name = stream->readString(length);
            entries.emplace_back();
            entries.back().file = std::move(name);
            return true;
        }
        case TagType: {
            Entry& current = entry(TagType);
            current.type = stream->readString(length);
            return true;
        }
        case TagName: {
            Entry& current = entry(TagName);
            current.name = stream->readString(length);
            return true;
        }
        case TagSave:
            entry(TagSave).save.read(stream, length);
            return true;
        default:
            return false;
        }
    });
}

void QX2HighScore::write(qxl::Stream* stream) const
{
    Map::writeStringField(stream, TagFormat, formatVersion);
    for (const Entry& entry : entries) {
        // Made anew for each entry, so one record's bytes never run into the next.
        qxl::BufferStream record;
        entry.save.write(&record);
        Map::writeStringField(stream, TagFile, entry.file);
        Map::writeStringField(stream, TagType, entry.type);
        Map::writeStringField(stream, TagName, entry.name);
        Map::writeBufferField(stream, TagSave, record);
    }
    Map::writeEmptyField(stream, TagEnd);
}
