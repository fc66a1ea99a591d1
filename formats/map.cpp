#include "map.h"

#include "bufferstream.h"
#include "errors.h"
#include "stream.h"
#include "taggedfield.h"

#include <algorithm>
#include <cstring>

using qx2::Map;
using qx2::MapOption;

namespace {

// Largest block whose length a packed field's 16-bit header can hold.
constexpr size_t MaxPackedSize = 0xFFFF;

constexpr uint32_t TagFormat = qx2::FieldTag("QX2M");
constexpr uint32_t TagLock = qx2::FieldTag("LOCK");
constexpr uint32_t TagTitle = qx2::FieldTag("TITL");
constexpr uint32_t TagAuthor = qx2::FieldTag("AUTH");
constexpr uint32_t TagVersion = qx2::FieldTag("VERS");
constexpr uint32_t TagClue = qx2::FieldTag("CLUE");
constexpr uint32_t TagNote = qx2::FieldTag("NOTE");
constexpr uint32_t TagOptions = qx2::FieldTag("OPTN");
constexpr uint32_t TagMap = qx2::FieldTag("MAP ");
constexpr uint32_t TagPacked = qx2::FieldTag("PACK");
constexpr uint32_t TagKey = qx2::FieldTag("KEY ");
constexpr uint32_t TagReplay = qx2::FieldTag("REPL");
constexpr uint32_t TagPackedReplay = qx2::FieldTag("PRPL");
constexpr uint32_t TagReadOnly = qx2::FieldTag("RDNY");
constexpr uint32_t TagEnd = qx2::FieldTag("END ");

void WriteBytes(qxl::Stream* stream, const void* bytes, size_t count)
{
    if (count && stream->write(bytes, 1, count) != count)
        qxl::ThrowWriteError();
}

void WriteTag(qxl::Stream* stream, const char* tag)
{
    WriteBytes(stream, tag, 4);
}

std::unique_ptr<qxl::BufferStream> ReadPacked(qxl::Stream* stream, uint32_t length)
{
    const long start = stream->tell();
    std::unique_ptr<qxl::BufferStream> unpacked = stream->unpack(long(length));
    if (stream->tell() != start + long(length))
        throw qxl::IOError(qxl::ExceptionText("Packed data ran past the end of its field"));
    return unpacked;
}

// The file ends lines with CR LF, the editor with LF.
std::string FromFileLines(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        lines.push_back(text[i]);
    }
    return lines;
}

std::string ToFileLines(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size() + text.size() / 16);
    for (char ch : text) {
        if (ch == '\n')
            lines.push_back('\r');
        lines.push_back(ch);
    }
    return lines;
}

void PackBlock(qxl::BufferStream& packed, const uint8_t* bytes, size_t count)
{
    qxl::BufferStream plain;
    WriteBytes(&plain, bytes, count);
    packed.pack(&plain);
}

}

void MapOption::read(qxl::Stream* stream, unsigned long length)
{
    qx2::RequireFieldBytes(stream, length);
    std::vector<uint8_t> record(std::max<unsigned long>(length, RecordSize), 0);
    if (length && stream->read(record.data(), 1, length) != length)
        qxl::ThrowReadPastEnd();

    timeLimit = uint16_t(record[0] | (record[1] << 8));
    view = record[2];
    optionFlag3 = record[3] != 0;
    optionFlag4 = record[4] != 0;
    optionFlag5 = record[5] != 0;
    memcpy(replayMD5, &record[6], sizeof replayMD5);
    hideLogic = record[22] != 0;
    qx1Boots = record[23] != 0;
    blobPattern = record[24];
}

void MapOption::write(qxl::Stream* stream) const
{
    uint8_t record[RecordSize];
    record[0] = uint8_t(timeLimit);
    record[1] = uint8_t(timeLimit >> 8);
    record[2] = uint8_t(view);
    record[3] = optionFlag3 ? 1 : 0;
    record[4] = optionFlag4 ? 1 : 0;
    record[5] = optionFlag5 ? 1 : 0;
    memcpy(&record[6], replayMD5, sizeof replayMD5);
    record[22] = hideLogic ? 1 : 0;
    record[23] = qx1Boots ? 1 : 0;
    record[24] = uint8_t(blobPattern);

    // Cut after the last byte in use; time limit and view always go, and a
    // digest is written whole.
    int used = RecordSize;
    while (used > 0 && record[used - 1] == 0)
        --used;
    used = std::max(used, 3);
    if (used >= 7 && used <= 21)
        used = 22;
    WriteBytes(stream, record, size_t(used));
}

void MapOption::setReplayMD5(const unsigned char* digest)
{
    memcpy(replayMD5, digest, sizeof replayMD5);
}

void Map::read(qxl::Stream* stream)
{
    uint32_t tag = qx2::ReadFieldTag(stream);
    uint32_t length = stream->read32();
    if (tag != TagFormat)
        throw qxl::FormatError(qxl::ExceptionText("Invalid q2m file format"));
    formatVersion = stream->readString(length);

    for (;;) {
        tag = qx2::ReadFieldTag(stream);
        length = stream->read32();
        switch (tag) {
        case TagEnd:
            stream->seek(long(length), 1);
            return;
        case TagMap:
            mapData.read(stream, length);
            break;
        case TagPacked: {
            const std::unique_ptr<qxl::BufferStream> cells = ReadPacked(stream, length);
            mapData.read(cells.get(), (unsigned long)cells->size());
            break;
        }
        case TagKey: {
            if (length != sizeof key)
                throw qxl::FormatError(qxl::ExceptionText("Invalid KEY field size"));
            uint8_t bytes[sizeof key];
            if (stream->read(bytes, 1, sizeof bytes) != sizeof bytes)
                throw qxl::IOError(qxl::ExceptionText("Read past end of file"));
            memcpy(key, bytes, sizeof key);
            break;
        }
        case TagTitle:
            title = FromFileLines(stream->readString(length));
            break;
        case TagAuthor:
            author = FromFileLines(stream->readString(length));
            break;
        case TagClue:
            clue = FromFileLines(stream->readString(length));
            break;
        case TagNote:
            note = FromFileLines(stream->readString(length));
            break;
        case TagLock:
            lock = stream->readString(length);
            break;
        case TagVersion:
            editorVersion = stream->readString(length);
            break;
        case TagOptions:
            option.read(stream, length);
            break;
        case TagReplay: {
            qx2::RequireFieldBytes(stream, length);
            std::vector<uint8_t> bytes(length);
            if (length && stream->read(bytes.data(), 1, length) != length)
                qxl::ThrowReadPastEnd();
            replay = std::move(bytes);
            break;
        }
        case TagPackedReplay: {
            const std::unique_ptr<qxl::BufferStream> bytes = ReadPacked(stream, length);
            replay.assign(bytes->data, bytes->data + bytes->length);
            break;
        }
        case TagReadOnly:
            qx2::RequireFieldBytes(stream, length);
            readOnly = true;
            stream->seek(long(length), 1);
            break;
        default: {
            qx2::WarnUnrecognizedField(tag, "map file");
            qx2::RequireFieldBytes(stream, length);
            UnknownField field { tag, std::vector<uint8_t>(length) };
            if (length && stream->read(field.data.data(), 1, length) != length)
                qxl::ThrowReadPastEnd();
            unknownFields.push_back(std::move(field));
            break;
        }
        }
    }
}

void Map::write(qxl::Stream* stream) const
{
    // Everything that can be refused is built first, so a map that cannot
    // be stored leaves the stream untouched.
    qxl::BufferStream options;
    option.write(&options);

    // The packed header holds a 16-bit length; a longer block would not read back.
    qxl::BufferStream cells;
    mapData.write(&cells);
    if (cells.length > MaxPackedSize) {
        throw qxl::FormatError(
            qxl::ExceptionText("Map data too large to save (%1 bytes, at most %2 fit)")
                .arg(cells.length)
                .arg(MaxPackedSize));
    }
    qxl::BufferStream packedCells;
    packedCells.pack(&cells);

    if (replay.size() > MaxPackedSize) {
        throw qxl::FormatError(
            qxl::ExceptionText("Replay too large to save (%1 bytes, at most %2 fit)")
                .arg(replay.size())
                .arg(MaxPackedSize));
    }
    qxl::BufferStream packedReplay;
    if (!replay.empty())
        PackBlock(packedReplay, replay.data(), replay.size());

    writeStringField(stream, "QX2M", formatVersion);
    if (!lock.empty())
        writeStringField(stream, "LOCK", lock);
    if (!title.empty())
        writeStringField(stream, "TITL", ToFileLines(title));
    if (!author.empty())
        writeStringField(stream, "AUTH", ToFileLines(author));
    if (!editorVersion.empty())
        writeStringField(stream, "VERS", editorVersion);
    if (!clue.empty())
        writeStringField(stream, "CLUE", ToFileLines(clue));
    if (!note.empty())
        writeStringField(stream, "NOTE", ToFileLines(note));
    writeBufferField(stream, "OPTN", options);
    writeBufferField(stream, "PACK", packedCells);
    writeKeyField(stream, "KEY ", key);
    for (const UnknownField& field : unknownFields) {
        stream->write32(field.tag);
        stream->write32(uint32_t(field.data.size()));
        WriteBytes(stream, field.data.data(), field.data.size());
    }
    if (!replay.empty())
        writeBufferField(stream, "PRPL", packedReplay);
    if (readOnly)
        writeEmptyField(stream, "RDNY");
    writeEmptyField(stream, "END ");
}

void Map::copyFrom(const Map* other)
{
    if (other == this)
        return;
    formatVersion = other->formatVersion;
    lock = other->lock;
    title = other->title;
    author = other->author;
    editorVersion = other->editorVersion;
    clue = other->clue;
    note = other->note;
    option = other->option;
    mapData = other->mapData;
    memcpy(key, other->key, sizeof key);
    replay = other->replay;
    readOnly = other->readOnly;
    unknownFields = other->unknownFields;
}

void Map::writeStringField(qxl::Stream* stream, const char* tag, const std::string& text)
{
    WriteTag(stream, tag);
    stream->write32(uint32_t(text.size() + 1));
    WriteBytes(stream, text.data(), text.size());
    stream->write8(0);
}

void Map::writeKeyField(qxl::Stream* stream, const char* tag, const uint8_t* key)
{
    WriteTag(stream, tag);
    stream->write32(16);
    WriteBytes(stream, key, 16);
}

void Map::writeEmptyField(qxl::Stream* stream, const char* tag)
{
    WriteTag(stream, tag);
    stream->write32(0);
}

void Map::writeBufferField(qxl::Stream* stream, const char* tag, const qxl::BufferStream& content)
{
    WriteTag(stream, tag);
    stream->write32(uint32_t(content.length));
    WriteBytes(stream, content.data, content.length);
}
