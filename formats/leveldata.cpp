/*
 * Decodes and encodes one level record and maintains its connection and creature lists. A record
 * is a size word (file records only), header words, the two map layers, and a run of type, length
 * and content fields measured by a field-area word. Reading stores straight into the members, so a
 * throw leaves the object partly filled. Writing checks the field lengths before its first byte,
 * then seeks back to fill in the sizes. The lookups scan the lists linearly, and the methods that
 * add entries first search for an equal one.
 */
#include "leveldata.h"

#include "errors.h"
#include "stream.h"

#include <algorithm>
#include <cstdio>

namespace {

enum FieldType {
    FieldTimeLimit = 1,
    FieldQuibs = 2,
    FieldTitle = 3,
    FieldTraps = 4,
    FieldClones = 5,
    FieldMaskedPassword = 6,
    FieldHint = 7,
    FieldPassword = 8,
    FieldAuthor = 9,
    FieldMovers = 10,
};

// A field's length is a single byte.
constexpr size_t MaxFieldLength = 255;
// Five 16-bit words: four coordinates and a fifth that read() drops and write() stores as zero.
constexpr size_t TrapEntrySize = 10;
// Four 16-bit coordinates, without the extra word of a trap entry.
constexpr size_t CloneEntrySize = 8;
// One byte for each coordinate, unlike the 16-bit coordinates of the connections.
constexpr size_t MoverEntrySize = 2;

// The words after the record size and before the layers, plus the
// field-area word: what the record size covers besides layers and fields.
constexpr long RecordOverhead = 10;

[[noreturn]] void ThrowRecordTooLong()
{
    throw qxl::IOError(qxl::ExceptionText("Level record runs past the end of the data"));
}

// Empty text produces no field at all. The length byte counts one more than the text, so "ABCD"
// gets length 5. The caller must have limited the text to 254 characters, because the cast would
// wrap a larger length.
void WriteTextField(qxl::Stream* stream, uint8_t type, const std::string& text, bool masked)
{
    if (text.empty())
        return;
    stream->write8(type);
    stream->write8(uint8_t(text.size() + 1));
    stream->writeString(text, masked);
}

}

// Returns the bytes consumed, including the size word of a file record. Call it on a freshly
// created level: the lists are appended to, and a text without a field keeps its previous value.
long qxl::LevelData::read(Stream* stream, bool clipboard)
{
    const long start = stream->tell();
    long recordSize = 0;
    if (!clipboard) {
        recordSize = stream->read16();
        // The size word is already consumed here and does not count itself, which matches the
        // value that write() stores.
        if (recordSize > stream->remaining())
            ThrowRecordTooLong();
    }

    levelNumber = stream->read16();
    timeLimit = stream->read16();
    quibs = stream->read16();
    if (stream->read16() != 1)
        throw IOError(ExceptionText("Invalid map data field"));
    const long layerBytes = map.read(stream);

    long fieldBytes = stream->read16();
    if (!clipboard) {
        // Some files carry a wrong field-area word; the record size is trusted.
        const long expected = recordSize - RecordOverhead - layerBytes;
        // The overhead is four header words plus the field-area word, 5 * 2 = 10 bytes. With a
        // record size of 200 and 150 bytes of layers, 200 - 10 - 150 = 40 bytes of fields are
        // expected.
        if (fieldBytes != expected) {
            fprintf(stderr, "Warning: Ignoring invalid field data size: %ld (expected %ld)\n",
                    fieldBytes, expected);
            fieldBytes = expected;
        }
    }
    // A clipboard record has no size word to check against, so this is the bound on its field
    // area.
    if (fieldBytes > stream->remaining())
        ThrowRecordTooLong();

    while (fieldBytes > 0) {
        const uint8_t type = stream->read8();
        const uint8_t length = stream->read8();
        // The two bytes of type and length count as well. Subtracting before the content is read
        // rejects a field that overruns the area: with 6 bytes left, a length of 5 gives 6 - 7 =
        // -1 and throws.
        fieldBytes -= long(length) + 2;
        if (fieldBytes < 0)
            throw IOError(ExceptionText("Invalid or corrupt level data"));

        switch (type) {
        case FieldTimeLimit:
            // This field and the quibs field replace the values taken from the header words.
            if (length != 2)
                throw IOError(ExceptionText("Invalid time limit field size"));
            timeLimit = stream->read16();
            break;
        case FieldQuibs:
            if (length != 2)
                throw IOError(ExceptionText("Invalid quibs field size"));
            quibs = stream->read16();
            break;
        case FieldTitle:
            title = stream->readString(length, false);
            break;
        case FieldTraps:
            // A partial entry would put the stream out of step with fieldBytes. A length of 20
            // gives two entries, while 25 is refused.
            if (length % TrapEntrySize != 0)
                throw IOError(ExceptionText("Invalid trap field size"));
            for (size_t i = 0; i < length / TrapEntrySize; ++i) {
                TrapConnection trap;
                trap.buttonX = stream->read16();
                trap.buttonY = stream->read16();
                trap.trapX = stream->read16();
                trap.trapY = stream->read16();
                // The fifth word has to be consumed to reach the next entry, though its value is
                // not kept.
                stream->read16();
                traps.push_back(trap);
            }
            break;
        case FieldClones:
            if (length % CloneEntrySize != 0)
                throw IOError(ExceptionText("Invalid clone field size"));
            for (size_t i = 0; i < length / CloneEntrySize; ++i) {
                CloneConnection clone;
                clone.buttonX = stream->read16();
                clone.buttonY = stream->read16();
                clone.clonerX = stream->read16();
                clone.clonerY = stream->read16();
                clones.push_back(clone);
            }
            break;
        // The masked and the plain password field fill the same member, so the later one in the
        // record wins. write() stores the masked form.
        case FieldMaskedPassword:
            password = stream->readString(length, true);
            break;
        case FieldHint:
            hint = stream->readString(length, false);
            break;
        case FieldPassword:
            password = stream->readString(length, false);
            break;
        case FieldAuthor:
            author = stream->readString(length, false);
            break;
        case FieldMovers:
            if (length % MoverEntrySize != 0)
                throw IOError(ExceptionText("Invalid move list field size"));
            for (size_t i = 0; i < length / MoverEntrySize; ++i) {
                LevelPoint mover;
                mover.x = stream->read8();
                mover.y = stream->read8();
                movers.push_back(mover);
            }
            break;
        default:
            // An unknown type fails the whole record, although its length would allow skipping it.
            // A new field type therefore needs a case here before files may contain it.
            throw IOError(ExceptionText("Invalid / unrecognized field type"));
        }
    }

    // Only a record size too small for its own header and layers gets here
    // with a negative count.
    if (fieldBytes < 0)
        throw IOError(ExceptionText("Invalid level checksum"));
    return stream->tell() - start;
}

// Returns the bytes written, including the size word of a file record. The stream must support
// seeking, because both sizes are known only after the content is out.
long qxl::LevelData::write(Stream* stream, bool clipboard) const
{
    // A field length is one byte: refuse what cannot be stored rather than
    // write a length that disagrees with its content.
    for (const std::string* text : { &title, &hint, &password, &author }) {
        if (text->size() + 1 > MaxFieldLength)
            throw RuntimeError(ExceptionText("A level text is longer than 254 characters"));
    }
    // 25 entries take 250 bytes, and a 26th would need 260.
    if (traps.size() * TrapEntrySize > MaxFieldLength)
        throw RuntimeError(ExceptionText("A level has more than 25 trap connections"));
    // 31 entries take 248 bytes, and a 32nd would need 256, which the length byte would store as
    // 0.
    if (clones.size() * CloneEntrySize > MaxFieldLength)
        throw RuntimeError(ExceptionText("A level has more than 31 clone connections"));
    // 127 entries take 254 bytes, and one more would need 256.
    if (movers.size() * MoverEntrySize > MaxFieldLength)
        throw RuntimeError(ExceptionText("A level has more than 127 moving creatures"));

    const long start = stream->tell();
    // Placeholder that is overwritten at the end. It must be written now so that the following
    // data lands at its final position.
    if (!clipboard)
        stream->write16(0);
    stream->write16(uint16_t(levelNumber));
    stream->write16(uint16_t(timeLimit));
    stream->write16(uint16_t(quibs));
    stream->write16(1);
    map.write(stream);

    const long fieldStart = stream->tell();
    // Placeholder for the field-area word, at the position kept in fieldStart.
    stream->write16(0);
    WriteTextField(stream, FieldTitle, title, false);
    WriteTextField(stream, FieldHint, hint, false);
    WriteTextField(stream, FieldMaskedPassword, password, true);
    if (!traps.empty()) {
        stream->write8(FieldTraps);
        stream->write8(uint8_t(traps.size() * TrapEntrySize));
        for (const TrapConnection& trap : traps) {
            stream->write16(uint16_t(trap.buttonX));
            stream->write16(uint16_t(trap.buttonY));
            stream->write16(uint16_t(trap.trapX));
            stream->write16(uint16_t(trap.trapY));
            stream->write16(0);
        }
    }
    if (!clones.empty()) {
        stream->write8(FieldClones);
        stream->write8(uint8_t(clones.size() * CloneEntrySize));
        for (const CloneConnection& clone : clones) {
            stream->write16(uint16_t(clone.buttonX));
            stream->write16(uint16_t(clone.buttonY));
            stream->write16(uint16_t(clone.clonerX));
            stream->write16(uint16_t(clone.clonerY));
        }
    }
    if (!movers.empty()) {
        stream->write8(FieldMovers);
        stream->write8(uint8_t(movers.size() * MoverEntrySize));
        for (const LevelPoint& mover : movers) {
            stream->write8(uint8_t(mover.x));
            stream->write8(uint8_t(mover.y));
        }
    }
    WriteTextField(stream, FieldAuthor, author, false);

    // The clipboard reader trusts the field-area word, so it is filled in
    // both modes; only file records carry the record size.
    const long end = stream->tell();
    if (!clipboard) {
        stream->seek(start, 0);
        // The 2 takes off the size word itself. The field-area word below leaves itself out in the
        // same way.
        stream->write16(uint16_t(end - start - 2));
    }
    stream->seek(fieldStart, 0);
    stream->write16(uint16_t(end - fieldStart - 2));
    // Back to the end, so that a following record is appended instead of overwriting this one's
    // fields.
    stream->seek(end, 0);
    return end - start;
}

// Copies the content but not the reference count, which belongs to the object and not to the level
// it describes. The lists are copied by value, so later edits do not reach the source.
void qxl::LevelData::copyFrom(const LevelData* source)
{
    if (source == this)
        return;
    map = source->map;
    title = source->title;
    hint = source->hint;
    password = source->password;
    author = source->author;
    levelNumber = source->levelNumber;
    quibs = source->quibs;
    timeLimit = source->timeLimit;
    traps = source->traps;
    clones = source->clones;
    movers = source->movers;
}

// One button may open several traps; they are returned in stored order, and the list is empty when
// there are none.
std::list<qxl::LevelPoint> qxl::LevelData::linkedTraps(int x, int y) const
{
    std::list<LevelPoint> cells;
    for (const TrapConnection& trap : traps) {
        if (trap.buttonX == x && trap.buttonY == y)
            cells.push_back({ trap.trapX, trap.trapY });
    }
    return cells;
}

// The reverse lookup: the buttons that open the trap at this cell.
std::list<qxl::LevelPoint> qxl::LevelData::linkedTrapButtons(int x, int y) const
{
    std::list<LevelPoint> cells;
    for (const TrapConnection& trap : traps) {
        if (trap.trapX == x && trap.trapY == y)
            cells.push_back({ trap.buttonX, trap.buttonY });
    }
    return cells;
}

std::list<qxl::LevelPoint> qxl::LevelData::linkedCloners(int x, int y) const
{
    std::list<LevelPoint> cells;
    for (const CloneConnection& clone : clones) {
        if (clone.buttonX == x && clone.buttonY == y)
            cells.push_back({ clone.clonerX, clone.clonerY });
    }
    return cells;
}

// Searches by the cloner's cell and returns the button cells, the reverse of linkedCloners().
std::list<qxl::LevelPoint> qxl::LevelData::linkedCloneButtons(int x, int y) const
{
    std::list<LevelPoint> cells;
    for (const CloneConnection& clone : clones) {
        if (clone.clonerX == x && clone.clonerY == y)
            cells.push_back({ clone.buttonX, clone.buttonY });
    }
    return cells;
}

bool qxl::LevelData::checkMove(int x, int y) const
{
    const LevelPoint cell { x, y };
    return std::find(movers.begin(), movers.end(), cell) != movers.end();
}

// Two connections are equal only if all four coordinates match, so a button can have many traps
// and a trap many buttons. The count is not limited here; write() refuses more than 25.
void qxl::LevelData::trapConnect(int buttonX, int buttonY, int trapX, int trapY)
{
    const TrapConnection trap { buttonX, buttonY, trapX, trapY };
    if (std::find(traps.begin(), traps.end(), trap) == traps.end())
        traps.push_back(trap);
}

// Works like trapConnect(), with a limit of 31 that is likewise checked in write().
void qxl::LevelData::cloneConnect(int buttonX, int buttonY, int clonerX, int clonerY)
{
    const CloneConnection clone { buttonX, buttonY, clonerX, clonerY };
    if (std::find(clones.begin(), clones.end(), clone) == clones.end())
        clones.push_back(clone);
}

// Keeps each cell in the list at most once; new cells go to the end, and write() stores them in
// that order.
void qxl::LevelData::addMover(int x, int y)
{
    if (!checkMove(x, y))
        movers.push_back({ x, y });
}
