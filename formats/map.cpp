/*
 * Reads and writes a map as a run of fields, each a four-byte tag, a 32-bit length and that many
 * bytes. Reading takes the format field first, then dispatches on each tag until the end tag; a
 * repeated text or option field replaces the earlier value, while unknown fields accumulate.
 * Writing builds the option, cell and replay blocks in memory, refusing oversized ones, before it
 * emits the fields in a fixed order. Reading resets no member beforehand, so a map that should
 * mirror its file must start out fresh.
 */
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

constexpr qx2::FieldTag TagFormat("QX2M");
constexpr qx2::FieldTag TagLock("LOCK");
constexpr qx2::FieldTag TagTitle("TITL");
constexpr qx2::FieldTag TagAuthor("AUTH");
constexpr qx2::FieldTag TagVersion("VERS");
constexpr qx2::FieldTag TagNote("NOTE");
constexpr qx2::FieldTag TagOptions("OPTN");
// Accepted when reading only: write stores the grid in its packed form. The same holds for the
// plain replay tag below.
constexpr qx2::FieldTag TagMap("MAP ");
constexpr qx2::FieldTag TagKey("KEY ");
constexpr qx2::FieldTag TagReplay("REPL");
constexpr qx2::FieldTag TagPackedReplay("PRPL");
constexpr qx2::FieldTag TagReadOnly("RDNY");

// Unpacks one field and insists that exactly length bytes were consumed. A difference either way
// throws, because the next tag would otherwise be read from the wrong position.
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
        // Only a CR directly before an LF is dropped; a lone CR is text and stays. "a\r\nb"
        // becomes "a\nb".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        lines.push_back(text[i]);
    }
    return lines;
}

// Puts a CR before every LF, even one that already has a CR. FromFileLines removes just the added
// one, so such text comes back unchanged.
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

// Wraps raw bytes in a stream, since pack takes its input from one. The caller keeps count within
// MaxPackedSize.
void PackBlock(qxl::BufferStream& packed, const uint8_t* bytes, size_t count)
{
    qxl::BufferStream plain;
    plain.writeBytes(bytes, count);
    packed.pack(&plain);
}

}

void MapOption::read(qxl::Stream* stream, unsigned long length)
{
    qx2::RequireFieldBytes(stream, length);
    // Padded with zeros to the full record, so options missing from a short one read as 0 or
    // false. The bytes 2C 01 00 give a time limit of 44 + 256 = 300, view 0 and everything else
    // off. A longer record is still read whole, which leaves the stream at the next field.
    std::vector<uint8_t> record(std::max<unsigned long>(length, RecordSize), 0);
    stream->readBytes(record.data(), length);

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
    // The digest occupies bytes 6 to 21, so a cut inside it moves to its end: a last nonzero byte
    // at 10 gives used = 11, then 22. With only hideLogic set the record has 23 bytes; with
    // nothing set it has 3.
    if (used >= 7 && used <= 21)
        used = 22;
    stream->writeBytes(record, size_t(used));
}

void MapOption::setReplayMD5(const unsigned char* digest)
{
    memcpy(replayMD5, digest, sizeof replayMD5);
}

void Map::read(qxl::Stream* stream)
{
    formatVersion = qx2::ReadFormatField(stream, TagFormat, "q2m");

    // Not ReadFields: unknown fields are kept, and "END " is passed over
    // whatever its length claims.
    for (;;) {
        const uint32_t tag = qx2::ReadFieldTag(stream);
        const uint32_t length = stream->read32();
        switch (tag) {
        case qx2::TagEnd:
            stream->seek(long(length), 1);
            return;
        case TagMap:
            mapData.read(stream, length);
            break;
        case qx2::TagPacked: {
            const std::unique_ptr<qxl::BufferStream> cells = ReadPacked(stream, length);
            // The grid's size is the unpacked byte count here; length covers only the packed form.
            mapData.read(cells.get(), (unsigned long)cells->size());
            break;
        }
        case TagKey: {
            if (length != sizeof key)
                throw qxl::FormatError(qxl::ExceptionText("Invalid KEY field size"));
            // Read into a local array first, so a short read throws with the old key intact.
            uint8_t bytes[sizeof key];
            if (stream->read(bytes, 1, sizeof bytes) != sizeof bytes)
                throw qxl::EndOfDataError(qxl::ExceptionText("Read past end of file"));
            memcpy(key, bytes, sizeof key);
            break;
        }
        case TagTitle:
            title = FromFileLines(stream->readString(length));
            break;
        case TagAuthor:
            author = FromFileLines(stream->readString(length));
            break;
        case qx2::TagClue:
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
            stream->readBytes(bytes.data(), length);
            // Replaced only once all bytes have arrived; a failed read keeps the previous replay.
            replay = std::move(bytes);
            break;
        }
        case TagPackedReplay: {
            const std::unique_ptr<qxl::BufferStream> bytes = ReadPacked(stream, length);
            replay.assign(bytes->data, bytes->data + bytes->length);
            break;
        }
        case TagReadOnly:
            // The presence of the field sets the flag; whatever content it has is skipped.
            qx2::RequireFieldBytes(stream, length);
            readOnly = true;
            stream->seek(long(length), 1);
            break;
        default: {
            qx2::WarnUnrecognizedField(tag, "map file");
            qx2::RequireFieldBytes(stream, length);
            // Kept with its tag in file order. Write puts these fields after the key, so their
            // order among themselves survives but their place among the known fields may not.
            UnknownField field { tag, std::vector<uint8_t>(length) };
            stream->readBytes(field.data.data(), length);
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
    // Both limits apply to the size before packing, and a block of exactly MaxPackedSize bytes
    // passes.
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

    // The format field must come first, because read expects it before its tag loop. Empty texts
    // get no field at all, which a fresh map reads back as empty; options, cells and key are
    // written every time.
    writeStringField(stream, TagFormat, formatVersion);
    if (!lock.empty())
        writeStringField(stream, TagLock, lock);
    if (!title.empty())
        writeStringField(stream, TagTitle, ToFileLines(title));
    if (!author.empty())
        writeStringField(stream, TagAuthor, ToFileLines(author));
    if (!editorVersion.empty())
        writeStringField(stream, TagVersion, editorVersion);
    if (!clue.empty())
        writeStringField(stream, qx2::TagClue, ToFileLines(clue));
    if (!note.empty())
        writeStringField(stream, TagNote, ToFileLines(note));
    writeBufferField(stream, TagOptions, options);
    writeBufferField(stream, qx2::TagPacked, packedCells);
    writeKeyField(stream, TagKey, key);
    for (const UnknownField& field : unknownFields) {
        stream->write32(field.tag);
        stream->write32(uint32_t(field.data.size()));
        stream->writeBytes(field.data.data(), field.data.size());
    }
    if (!replay.empty())
        writeBufferField(stream, TagPackedReplay, packedReplay);
    if (readOnly)
        writeEmptyField(stream, TagReadOnly);
    // Must stay last: read returns at this tag and would not see a field after it.
    writeEmptyField(stream, qx2::TagEnd);
}

// Replaces the whole content but leaves refs alone, since that counts the holders of this object,
// not of the source. Nothing is shared afterwards with the vectors and strings of the other map. A
// new member of Map has to be added here too.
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

// The stored length counts the closing zero byte: "7" is written with length 2, as the character
// and a 0.
void Map::writeStringField(qxl::Stream* stream, FieldTag tag, const std::string& text)
{
    stream->write32(tag);
    stream->write32(uint32_t(text.size() + 1));
    stream->writeBytes(text.data(), text.size());
    stream->write8(0);
}

// Key must point to at least 16 bytes; read refuses a key field of any other length.
void Map::writeKeyField(qxl::Stream* stream, FieldTag tag, const uint8_t* key)
{
    stream->write32(tag);
    stream->write32(16);
    stream->writeBytes(key, 16);
}

void Map::writeEmptyField(qxl::Stream* stream, FieldTag tag)
{
    stream->write32(tag);
    stream->write32(0);
}

// Writes the buffer from its start through length, wherever its read position stands.
void Map::writeBufferField(qxl::Stream* stream, FieldTag tag, const qxl::BufferStream& content)
{
    stream->write32(tag);
    stream->write32(uint32_t(content.length));
    stream->writeBytes(content.data, content.length);
}
