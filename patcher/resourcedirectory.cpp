/*
 * Reads the resource table of a 16-bit New Executable and replaces one resource, shifting the
 * resources that lie behind it. ResourceDirectory::read fills the groups, the table position and
 * the shift that the other calls rely on, so it has to come first. A replacement runs in stages:
 * PlanLayout computes the new places, CheckBehind and CheckOverlaps refuse a layout that would
 * lose data, and MoveResources and ClearVacated write the bytes. Only then do the entries in
 * memory and the table in the file take the new numbers, so a failed check leaves both as they
 * were.
 */
#include "resourcedirectory.h"

#include "errors.h"
#include "stream.h"

#include <QString>

#include <algorithm>
#include <cstdio>

namespace {

const uint16_t MZSignature = 0x5A4D;
const uint16_t NESignature = 0x454E;
// At this shift the highest byte limit, 65535 << 15 = 2147450880, still fits the signed 32-bit
// long that seek takes on some platforms.
const uint16_t MaxAlignShift = 15;
// The table stores offsets and lengths as 16-bit counts; the 64-bit type lets a sum pass this
// limit and be compared before it is narrowed.
const int64_t MaxUnits = 0xFFFF;
// Bytes of one entry in the file: four 16-bit fields and one 32-bit field, 4 * 2 + 4 = 12.
const size_t EntrySize = 12;
const uint16_t BitmapType = 2;

// Compares tell with the target because a clamped seek raises no error; without the check the next
// read would take bytes from the wrong place.
void SeekTo(qxl::Stream* stream, long position)
{
    stream->seek(position, SEEK_SET);
    if (stream->tell() != position)
        qxl::ThrowReadPastEnd();
}

// Seeks for writing; a buffer stream clamps seeks to its end, so a place
// past the end is reached by filling the gap with zeros.
void SeekForWrite(qxl::Stream* stream, long position)
{
    stream->seek(position, SEEK_SET);
    if (stream->tell() == position)
        return;
    // The target was not reached, so the gap from the end is filled. With the end at 1000 and
    // position 6000, the loop writes 4096 and then 904 zeros. An end beyond the position means
    // there is no gap, and the seek failed for another reason.
    stream->seek(0, SEEK_END);
    long end = stream->tell();
    if (end > position)
        qxl::ThrowWriteError();
    static const uint8_t zeros[4096] = {};
    while (end < position) {
        const size_t chunk = size_t(std::min<long>(position - end, long(sizeof zeros)));
        if (stream->write(zeros, 1, chunk) != chunk)
            qxl::ThrowWriteError();
        end += long(chunk);
    }
}

void ReadExactly(qxl::Stream* stream, void* buffer, size_t count)
{
    // A count of zero skips the call, so an empty vector or blob may pass a null pointer.
    if (count && stream->read(buffer, 1, count) != count)
        qxl::ThrowReadPastEnd();
}

void WriteExactly(qxl::Stream* stream, const void* buffer, size_t count)
{
    if (count && stream->write(buffer, 1, count) != count)
        qxl::ThrowWriteError();
}

// Needs from <= to, since a negative difference would turn into a huge size_t.
void ClearRange(qxl::Stream* stream, int64_t from, int64_t to)
{
    const std::vector<uint8_t> zeros(size_t(to - from), 0);
    SeekForWrite(stream, long(from));
    WriteExactly(stream, zeros.data(), zeros.size());
}

// Answers false instead of throwing when the file is too short, so that a foreign or tiny file
// counts as another format and not as a damaged one.
bool ReadSignature(qxl::Stream* stream, long offset, uint16_t expected)
{
    uint8_t bytes[2];
    stream->seek(offset, SEEK_SET);
    if (stream->tell() != offset || stream->read(bytes, 1, 2) != 2)
        return false;
    return uint16_t(bytes[0] | (bytes[1] << 8)) == expected;
}

[[noreturn]] void ThrowBeyondEnd()
{
    throw qxl::FormatError(qxl::ExceptionText(
        "A resource lies beyond the end of the file; the file may be truncated"));
}

// The changed resource is the one that does not fit, whichever entry
// would pass the limit; for a bitmap the user can do something about it.
[[noreturn]] void ThrowDoesNotFit(const Win16::Resource& entry, uint16_t typeId, int alignShift)
{
    // The limit is told in bytes: with a shift of 4 it is 65535 << 4 = 1048560. Masking the high
    // bit of the type turns 0x8002 into 2, the bitmap type.
    const QString name = QString::fromStdString(entry.name());
    const QString limit = QString::number(MaxUnits << alignShift);
    if ((typeId & 0x7FFF) == BitmapType) {
        throw qxl::FormatError(qxl::ExceptionText(
            "The bitmap %1 does not fit: the resources of the executable can reach no further than byte %2. "
            "A lower colour depth or a smaller image makes it fit").arg(name, limit));
    }
    throw qxl::FormatError(qxl::ExceptionText(
        "The resource %1 does not fit: the resources of the executable can reach no further than byte %2. "
        "A smaller resource makes it fit").arg(name, limit));
}

// Where each entry goes when one of them takes a new length.
struct Placement {
    // Points into the directory's own vectors, so no group may gain or lose entries while a layout
    // is in use.
    Win16::Resource* resource;
    int64_t oldStart, oldSize;    // bytes
    int64_t newOffset, newLength; // units
    // Set for entries that start behind the changed one, even if the shift turns out to be zero;
    // the changed entry itself keeps its start and is not marked.
    bool moved;
};

struct Layout {
    std::vector<Placement> places;
    const Win16::Resource* changed;
    int alignShift;

    bool isChanged(const Placement& place) const { return place.resource == changed; }
};

// Every entry's new place, checked against the end of the file and the
// 16-bit unit counts of the table.
Layout PlanLayout(Win16::ResourceDirectory& directory, Win16::Resource& entry, uint32_t size, int64_t fileSize)
{
    const int shift = directory.alignShift;
    // Rounds up to whole units: 100 bytes with a shift of 4 give (100 + 15) >> 4 = 7 units, or 112
    // bytes.
    const int64_t newLength = (int64_t(size) + (int64_t(1) << shift) - 1) >> shift;
    const int64_t oldLength = entry.length;

    Layout layout { {}, &entry, shift };
    const Win16::ResourceGroup* entryGroup = nullptr;
    for (Win16::ResourceGroup& group : directory.groups) {
        for (Win16::Resource& resource : group.resources) {
            Placement place { &resource, int64_t(resource.offset) << shift, int64_t(resource.length) << shift,
                              resource.offset, resource.length, false };
            if (&resource == &entry) {
                entryGroup = &group;
                place.newLength = newLength;
            } else if (resource.offset > entry.offset) {
                // Each entry behind shifts by the same difference, which keeps the gaps between
                // them. If the changed length goes from 7 to 10 units, an entry at 120 moves to
                // 123. The result is signed and may be negative when old areas overlap.
                place.newOffset = resource.offset + newLength - oldLength;
                place.moved = true;
            }
            if (place.oldStart + place.oldSize > fileSize)
                ThrowBeyondEnd();
            layout.places.push_back(place);
        }
    }
    // Entries are matched by address, so a copy of an entry is refused even if its fields are
    // equal.
    if (!entryGroup)
        throw qxl::RuntimeError(qxl::ExceptionText("The resource is not an entry of this table"));
    for (const Placement& place : layout.places) {
        if ((layout.isChanged(place) || place.moved)
            && (place.newOffset < 0 || place.newLength > MaxUnits || place.newOffset + place.newLength > MaxUnits)) {
            ThrowDoesNotFit(entry, entryGroup->typeId, shift);
        }
    }
    return layout;
}

void CheckZero(qxl::Stream* stream, int64_t from, int64_t to)
{
    // Touching or overlapping ranges leave no gap to look at.
    if (from >= to)
        return;
    std::vector<uint8_t> bytes(size_t(to - from));
    SeekTo(stream, long(from));
    ReadExactly(stream, bytes.data(), bytes.size());
    if (std::any_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b != 0; })) {
        throw qxl::FormatError(qxl::ExceptionText(
            "Cannot move the resources: the file holds other data behind the changed resource"));
    }
}

// Only table entries are carried along: anything else stored behind the
// changed resource would be overwritten or left at a stale place.
void CheckBehind(const Layout& layout, qxl::Stream* stream, int64_t changedEnd)
{
    // Walks the old ranges of the moved resources in file order and demands zeros in the gaps
    // between them and up to the end of the file. If the changed resource ended at 1000 and one
    // moved resource covers 1016 to 1100, then 1000 to 1016 and everything from 1100 on must be
    // zero.
    std::vector<std::pair<int64_t, int64_t>> covered;
    for (const Placement& place : layout.places) {
        if (place.moved && place.oldSize > 0)
            covered.emplace_back(place.oldStart, place.oldStart + place.oldSize);
    }
    std::sort(covered.begin(), covered.end());
    int64_t position = changedEnd;
    for (const auto& range : covered) {
        CheckZero(stream, position, range.first);
        // Ranges may repeat or nest, so the position must not step back to the end of a shorter
        // one.
        position = std::max(position, range.second);
    }
    CheckZero(stream, position, stream->size());
}

// Two areas may share bytes only when they are the same area of two
// entries that stay together; the changed entry shares with nothing.
void CheckOverlaps(const Layout& layout)
{
    const std::vector<Placement>& places = layout.places;
    for (size_t i = 0; i < places.size(); ++i) {
        const Placement& a = places[i];
        for (size_t j = i + 1; j < places.size(); ++j) {
            const Placement& b = places[j];
            if (a.newLength == 0 || b.newLength == 0)
                continue;
            // The ends are exclusive: units 10 to 15 and 15 to 20 only touch and do not overlap.
            const bool overlap = a.newOffset < b.newOffset + b.newLength
                                 && b.newOffset < a.newOffset + a.newLength;
            if (!overlap)
                continue;
            // Twins have the same old start, so PlanLayout gives both the same new start, and
            // writing the same bytes twice does no harm.
            const bool twins = !layout.isChanged(a) && !layout.isChanged(b) && a.oldStart == b.oldStart
                               && a.oldSize == b.oldSize;
            if (!twins) {
                throw qxl::FormatError(
                    qxl::ExceptionText("Cannot move the resources: two resources overlap in the file"));
            }
        }
    }
}

// Every resource's present bytes are held first, so that a resource can
// grow into the space of those behind it; then each goes to its new place.
void MoveResources(const Layout& layout, qxl::Stream* stream, const Win16::RcBlob& blob)
{
    std::vector<std::vector<uint8_t>> held;
    held.reserve(layout.places.size());
    for (const Placement& place : layout.places) {
        std::vector<uint8_t> bytes;
        // The changed entry gets an empty buffer, which keeps the indexes of held and places in
        // step.
        if (!layout.isChanged(place)) {
            bytes.resize(size_t(place.oldSize));
            SeekTo(stream, long(place.oldStart));
            ReadExactly(stream, bytes.data(), bytes.size());
        }
        held.push_back(std::move(bytes));
    }

    for (size_t i = 0; i < layout.places.size(); ++i) {
        const Placement& place = layout.places[i];
        SeekForWrite(stream, long(place.newOffset << layout.alignShift));
        if (layout.isChanged(place)) {
            WriteExactly(stream, blob.data.get(), blob.size);
            // Fills the last unit with zeros, so that no old bytes remain behind the blob: 100
            // bytes in 7 units of 16 leave 12 to pad.
            const size_t padding = size_t((place.newLength << layout.alignShift) - int64_t(blob.size));
            const std::vector<uint8_t> zeros(padding, 0);
            WriteExactly(stream, zeros.data(), zeros.size());
        } else {
            WriteExactly(stream, held[i].data(), held[i].size());
        }
        // Swapping with an empty vector releases the memory at once, while clear() would keep the
        // capacity.
        std::vector<uint8_t>().swap(held[i]);
    }
}

// What the old places of moved resources held is zeroed where no
// resource lies now, so that stale copies never count as data later.
void ClearVacated(const Layout& layout, qxl::Stream* stream)
{
    std::vector<std::pair<int64_t, int64_t>> now;
    for (const Placement& place : layout.places) {
        if (place.newLength > 0) {
            now.emplace_back(place.newOffset << layout.alignShift,
                             (place.newOffset + place.newLength) << layout.alignShift);
        }
    }
    std::sort(now.begin(), now.end());
    for (const Placement& place : layout.places) {
        if ((!layout.isChanged(place) && !place.moved) || place.oldSize == 0)
            continue;
        // Cuts the areas in use now out of the old one, from left to right. For an old area of
        // 1000 to 1200 with 960 to 1040 and 1100 to 1150 in use, it clears 1040 to 1100 and 1150
        // to 1200. This depends on the sorting above.
        int64_t from = place.oldStart;
        const int64_t to = place.oldStart + place.oldSize;
        for (const auto& range : now) {
            if (range.second <= from || range.first >= to)
                continue;
            if (range.first > from)
                ClearRange(stream, from, range.first);
            from = std::max(from, range.second);
        }
        if (from < to)
            ClearRange(stream, from, to);
    }
}

}

void Win16::Resource::read(qxl::Stream* stream)
{
    offset = stream->read16();
    length = stream->read16();
    flags = stream->read16();
    id = stream->read16();
    reserved = stream->read32();
}

void Win16::Resource::update(qxl::Stream* stream) const
{
    stream->write16(offset);
    stream->write16(length);
    // Steps over flags, id and reserved, 2 + 2 + 4 bytes, which stay as they are in the file.
    stream->seek(8, SEEK_CUR);
}

// An id with the high bit set is a number, so 0x8005 gives "5"; otherwise the id is an offset to a
// name that ResourceDirectory::read has already fetched.
std::string Win16::Resource::name() const
{
    if (id & 0x8000)
        return std::to_string(id & 0x7FFF);
    return storedName;
}

void Win16::ResourceGroup::read(qxl::Stream* stream)
{
    typeId = stream->read16();
    // A type of zero ends the table and has no further fields, so nothing more may be read.
    if (typeId == 0)
        return;
    count = stream->read16();
    reserved = stream->read32();
    // Checked before the vector is sized, so a wrong count fails here and not halfway through the
    // entries.
    if (long(count) * long(EntrySize) > stream->remaining())
        qxl::ThrowReadPastEnd();
    resources.resize(count);
    for (Resource& resource : resources)
        resource.read(stream);
}

void Win16::ResourceGroup::update(qxl::Stream* stream) const
{
    stream->seek(8, SEEK_CUR);
    for (const Resource& resource : resources)
        resource.update(stream);
}

// Follows the header offset at 0x3C to the NE header, whose word at 0x24 locates the table
// relative to that header. Groups are appended, so it expects an empty directory.
bool Win16::ResourceDirectory::read(qxl::Stream* stream)
{
    if (!ReadSignature(stream, 0, MZSignature))
        return false;
    SeekTo(stream, 0x3C);
    const uint32_t header = stream->read32();
    if (!ReadSignature(stream, long(header), NESignature))
        return false;
    SeekTo(stream, long(header) + 0x24);
    const uint16_t relative = stream->read16();
    const uint16_t residentNames = stream->read16();
    // A module without resources points its resource table at the
    // resident-name table.
    if (relative == residentNames) {
        tableOffset = header + relative;
        return true;
    }

    const long fileSize = stream->size();
    const uint32_t table = header + relative;
    SeekTo(stream, long(table));
    const uint16_t shift = stream->read16();
    if (shift > MaxAlignShift) {
        throw qxl::FormatError(
            qxl::ExceptionText("Invalid resource alignment shift %1").arg(shift));
    }
    tableOffset = table;
    alignShift = shift;

    for (;;) {
        ResourceGroup group;
        group.read(stream);
        if (group.typeId == 0)
            break;
        for (const Resource& resource : group.resources) {
            const int64_t end = (int64_t(resource.offset) + resource.length) << shift;
            if (end > fileSize) {
                ThrowBeyondEnd();
            }
        }
        groups.push_back(std::move(group));
    }

    // Names are fetched in a second pass because each needs a seek, which would lose the place in
    // the table during the first. They are stored relative to the table start, with one length
    // byte in front.
    for (ResourceGroup& group : groups) {
        for (Resource& resource : group.resources) {
            if (resource.id & 0x8000)
                continue;
            SeekTo(stream, long(tableOffset) + resource.id);
            const uint8_t length = stream->read8();
            if (long(length) > stream->remaining())
                qxl::ThrowReadPastEnd();
            resource.storedName.assign(length, '\0');
            ReadExactly(stream, &resource.storedName[0], length);
        }
    }
    return true;
}

void Win16::ResourceDirectory::update(qxl::Stream* stream) const
{
    // Skips the alignment shift. The groups must still be in the order they were read, since the
    // numbers are written by position alone.
    SeekTo(stream, long(tableOffset) + 2);
    for (const ResourceGroup& group : groups)
        group.update(stream);
}

// The table knows only whole units, so the blob includes any padding: a resource of 100 bytes
// stored in 7 units of 16 comes back as 112.
Win16::RcBlob Win16::ResourceDirectory::loadResource(const Resource& entry, qxl::Stream* stream) const
{
    const int64_t start = int64_t(entry.offset) << alignShift;
    const int64_t size = int64_t(entry.length) << alignShift;
    if (start + size > stream->size()) {
        ThrowBeyondEnd();
    }
    RcBlob blob { uint32_t(size) };
    SeekTo(stream, long(start));
    ReadExactly(stream, blob.data.get(), blob.size);
    return blob;
}

bool Win16::ResourceDirectory::updateResource(Resource& entry, qxl::Stream* stream, const RcBlob& blob)
{
    const Layout layout = PlanLayout(*this, entry, blob.size, stream->size());
    const int64_t newLength = (int64_t(blob.size) + (int64_t(1) << alignShift) - 1) >> alignShift;
    // With an unchanged unit count nothing shifts, so other data behind the resource may stay.
    // Overlaps are checked in either case, because the new bytes would also change a resource that
    // shares the area.
    if (newLength != entry.length)
        CheckBehind(layout, stream, (int64_t(entry.offset) + entry.length) << alignShift);
    CheckOverlaps(layout);
    MoveResources(layout, stream, blob);
    ClearVacated(layout, stream);

    for (const Placement& place : layout.places) {
        // Narrowing loses nothing: PlanLayout has checked the changed and moved entries against
        // 65535, and the rest keep their 16-bit values.
        place.resource->offset = uint16_t(place.newOffset);
        place.resource->length = uint16_t(place.newLength);
    }
    update(stream);
    return true;
}
