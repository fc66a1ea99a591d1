// Reading and patching the game's executable.
#include "mendsettings.h"

#include "bufferstream.h"
#include "errors.h"
#include "filestream.h"
#include "mendfields.h"
#include "quibsmods.h"
#include "resourcedirectory.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

using namespace MendFields;

namespace {

// One past the last byte of the level numbers, the farthest fixed field.
const long FixedFieldsEnd = 47902;

[[noreturn]] void ThrowUnrecognized()
{
    throw qxl::FormatError(qxl::ExceptionText("Unrecognized EXE format"));
}

[[noreturn]] void ThrowTruncated()
{
    throw qxl::FormatError(qxl::ExceptionText("The executable is truncated"));
}

void CheckCodeRegions(qxl::QuibsMods& mods, qxl::Stream* stream)
{
    if (mods.get_QXPatch() == qxl::Unrecognized || mods.get_FullSec() == qxl::Unrecognized
        || mods.get_Glacix() == qxl::Unrecognized) {
        ThrowUnrecognized();
    }
    if (stream->size() < FixedFieldsEnd)
        ThrowTruncated();
}

void SeekExactly(qxl::Stream* stream, long offset)
{
    stream->seek(offset, SEEK_SET);
    if (stream->tell() != offset)
        qxl::ThrowReadPastEnd();
}

std::string ReadText(qxl::Stream* stream, long offset, int capacity)
{
    std::vector<char> buffer(size_t(capacity) + 1, '\0');
    SeekExactly(stream, offset);
    if (stream->read(buffer.data(), 1, size_t(capacity)) != size_t(capacity))
        qxl::ThrowReadPastEnd();
    return std::string(buffer.data());
}

// The bytes that writing a text puts into its area.
std::vector<char> TextArea(const std::string& value, int capacity)
{
    std::vector<char> area(size_t(capacity) + 1, '\0');
    const size_t length = std::min(strnlen(value.c_str(), value.size()), size_t(capacity));
    memcpy(area.data(), value.data(), length);
    return area;
}

void WriteText(qxl::Stream* stream, long offset, const std::string& value, int capacity)
{
    const std::vector<char> area = TextArea(value, capacity);
    stream->seek(offset, SEEK_SET);
    if (stream->tell() != offset || stream->write(area.data(), 1, area.size()) != area.size())
        qxl::ThrowWriteError();
}

Win16::Resource* LookUp(Win16::ResourceDirectory& directory, const ResourceField& field)
{
    if (&field != &Resources[DigitsBitmap])
        return findResource(directory, field.type, field.name);
    // The digits are found by their integer id alone.
    for (Win16::ResourceGroup& group : directory.groups) {
        if ((group.typeId & 0x7FFF) != field.type)
            continue;
        for (Win16::Resource& resource : group.resources) {
            if ((resource.id & 0x7FFF) == DigitsId)
                return &resource;
        }
    }
    return nullptr;
}

QByteArray ToByteArray(const Win16::RcBlob& blob)
{
    return QByteArray(reinterpret_cast<const char*>(blob.data.get()), int(blob.size));
}

Win16::RcBlob ToBlob(const QByteArray& bytes)
{
    Win16::RcBlob blob(uint32_t(bytes.size()));
    if (!bytes.isEmpty())
        memcpy(blob.data.get(), bytes.constData(), size_t(bytes.size()));
    return blob;
}

// What a resource's units hold once the blob is written into them.
QByteArray PaddedArea(const QByteArray& bytes, uint16_t alignShift)
{
    const int unit = 1 << alignShift;
    QByteArray area = bytes;
    if (area.size() % unit)
        area.append(QByteArray(unit - area.size() % unit, '\0'));
    return area;
}

// A value that repeats what the file holds is not written: rewriting a
// bitmap would undo a code patch lying in it.
bool HoldsAlready(const QByteArray& value, const QByteArray& area, uint16_t alignShift)
{
    return PaddedArea(value, alignShift) == area || value == area;
}

std::vector<const Win16::Resource*> Entries(const Win16::ResourceDirectory& directory)
{
    std::vector<const Win16::Resource*> entries;
    for (const Win16::ResourceGroup& group : directory.groups) {
        for (const Win16::Resource& resource : group.resources)
            entries.push_back(&resource);
    }
    return entries;
}

[[noreturn]] void ThrowCheckFailed()
{
    throw qxl::FormatError(
        qxl::ExceptionText("The patched executable did not pass its check; the file was not changed"));
}

void Check(bool condition)
{
    if (!condition)
        ThrowCheckFailed();
}

}

bool MendSettings::loadFromExe(const QString& path)
{
    // A folder opens as a file that reads nothing.
    if (QFileInfo(path).isDir())
        return false;
    qxl::FileStream file;
    if (!file.open(path, qxl::FileStream::Read))
        return false;

    // Filled apart, so that a failure leaves this record as it was.
    MendSettings result(*this);
    qxl::QuibsMods mods(&file);
    const qxl::QXPatchState qxState = mods.get_QXPatch();
    const qxl::QXPatchState fullSecState = mods.get_FullSec();
    const qxl::QXPatchState glacixState = mods.get_Glacix();
    CheckCodeRegions(mods, &file);

    for (int i = 0; i < LeadingTextCount; ++i)
        (result.*Texts[i].field).set(ReadText(&file, Texts[i].offset, Texts[i].capacity));

    result.alwaysFirstTry.set(mods.get_AlwaysFirstTry());
    result.qxPatch.set(qxState == qxl::Patched);
    result.fullSec.set(fullSecState == qxl::Patched);
    result.glacix.set(glacixState == qxl::Patched);
    result.fakeLastLevel.set(mods.get_FakeLastLevel());
    result.lastLevel.set(mods.get_LastLevel());

    for (int i = LeadingTextCount; i < CheatText; ++i)
        (result.*Texts[i].field).set(ReadText(&file, Texts[i].offset, Texts[i].capacity));

    Win16::ResourceDirectory directory;
    directory.read(&file);
    for (const ResourceField& field : Resources) {
        if (const Win16::Resource* entry = LookUp(directory, field))
            (result.*field.field).set(ToByteArray(directory.loadResource(*entry, &file)));
    }

    const TextField& cheat = Texts[CheatText];
    (result.*cheat.field).set(ReadText(&file, cheat.offset, cheat.capacity));

    *this = result;
    return true;
}


namespace {

// The file's bytes and permission bits, or false when it cannot be opened
// for reading and writing.
bool ReadWhole(const QString& path, QByteArray& bytes, QFileDevice::Permissions& permissions)
{
    if (QFileInfo(path).isDir())
        return false;
    qxl::FileStream file;
    if (!file.open(path, qxl::FileStream::ReadWrite))
        return false;
    const long size = file.size();
    if (size < 0 || size > long(std::numeric_limits<int>::max()))
        ThrowUnrecognized();
    bytes.resize(int(size));
    file.seek(0, SEEK_SET);
    if (size && file.read(bytes.data(), 1, size_t(size)) != size_t(size))
        qxl::ThrowReadPastEnd();
    permissions = QFile::permissions(path);
    return true;
}

qxl::QXPatchState StateOf(bool patched)
{
    return patched ? qxl::Patched : qxl::Unpatched;
}

// The Glacix patch first: the bitmaps written later may carry its bytes.
// A file already in the wanted state is left alone, so that a record that
// repeats what was loaded never warns. True when the patch was written.
bool ApplyCodePatches(const MendSettings& record, qxl::QuibsMods& mods)
{
    bool glacixWritten = false;
    const qxl::QXPatchState glacix = StateOf(record.glacix.value);
    if (record.glacix.present && mods.get_Glacix() != glacix) {
        qxl::QXPatchState found;
        try {
            found = mods.validate_Glacix();
        } catch (const qxl::IOError&) {
            // The scripts reach far into the resources; only a cut file ends first.
            ThrowTruncated();
        }
        if (found == qxl::Unrecognized) {
            MendSettings::Warn(QCoreApplication::translate("MendSettings", "Cannot apply patch"),
                               QCoreApplication::translate("MendSettings",
                                   "Cannot apply Glacix Patch -- the executable doesn't match the expected format.  "
                                   "Perhaps a custom tileset graphic has already been written?"));
        } else {
            mods.set_Glacix(glacix);
            Check(mods.validate_Glacix() == glacix);
            glacixWritten = true;
        }
    }
    if (record.qxPatch.present)
        mods.set_QXPatch(StateOf(record.qxPatch.value));
    if (record.fullSec.present)
        mods.set_FullSec(StateOf(record.fullSec.value));
    return glacixWritten;
}

void WriteTexts(const MendSettings& record, qxl::Stream* image, int first, int end)
{
    for (int i = first; i < end; ++i) {
        const OptionalField<std::string>& text = record.*Texts[i].field;
        if (!text.present)
            continue;
        WriteText(image, Texts[i].offset, text.value, Texts[i].capacity);
        if (i == 0)
            WriteText(image, PrgTitleCopyOffset, text.value, Texts[i].capacity);
    }
}

void WriteFixedFields(const MendSettings& record, qxl::QuibsMods& mods, qxl::Stream* image)
{
    WriteTexts(record, image, 0, LeadingTextCount);
    if (record.alwaysFirstTry.present)
        mods.set_AlwaysFirstTry(record.alwaysFirstTry.value);
    if (record.fakeLastLevel.present)
        mods.set_FakeLastLevel(record.fakeLastLevel.value);
    if (record.lastLevel.present)
        mods.set_LastLevel(record.lastLevel.value);
    WriteTexts(record, image, LeadingTextCount, CheatText);
}

// A resource and the bytes its units hold once it is written.
using WrittenResource = std::pair<const Win16::Resource*, QByteArray>;

// Writes the resources whose values differ from what the original file
// holds, one after another on the same directory.
std::vector<WrittenResource> WriteResources(const MendSettings& record, Win16::ResourceDirectory& directory,
                                            qxl::Stream* image, const QByteArray& original)
{
    qxl::BufferStream originalStream;
    originalStream.setFrom(original.constData(), size_t(original.size()));
    Win16::ResourceDirectory originalDirectory;
    originalDirectory.read(&originalStream);

    std::vector<WrittenResource> written;
    for (const ResourceField& field : Resources) {
        const OptionalField<QByteArray>& value = record.*field.field;
        if (!value.present)
            continue;
        Win16::Resource* entry = LookUp(directory, field);
        if (!entry)
            continue;
        if (const Win16::Resource* before = LookUp(originalDirectory, field)) {
            const QByteArray area = ToByteArray(originalDirectory.loadResource(*before, &originalStream));
            if (HoldsAlready(value.value, area, originalDirectory.alignShift))
                continue;
        }
        directory.updateResource(*entry, image, ToBlob(value.value));
        written.emplace_back(entry, PaddedArea(value.value, directory.alignShift));
    }
    return written;
}

// Every value asked for reads back from the image.
void CheckFixedFields(const MendSettings& record, qxl::Stream* image, bool glacixWritten)
{
    qxl::QuibsMods check(image);
    if (glacixWritten)
        Check(check.get_Glacix() == StateOf(record.glacix.value));
    if (record.qxPatch.present)
        Check(check.get_QXPatch() == StateOf(record.qxPatch.value));
    if (record.fullSec.present)
        Check(check.get_FullSec() == StateOf(record.fullSec.value));
    if (record.alwaysFirstTry.present)
        Check(check.get_AlwaysFirstTry() == record.alwaysFirstTry.value);
    if (record.fakeLastLevel.present)
        Check(check.get_FakeLastLevel() == (record.fakeLastLevel.value & 0xffff));
    if (record.lastLevel.present)
        Check(check.get_LastLevel() == (record.lastLevel.value & 0xffff));
    for (const TextField& text : Texts) {
        const OptionalField<std::string>& value = record.*text.field;
        if (!value.present)
            continue;
        const std::vector<char> area = TextArea(value.value, text.capacity);
        Check(ReadText(image, text.offset, text.capacity) == area.data());
        if (&text == &Texts[0])
            Check(ReadText(image, PrgTitleCopyOffset, text.capacity) == area.data());
    }
}

// The table reads back with the layout the updates left, every written
// resource holds its new bytes and every other one the bytes it had.
void CheckResources(qxl::Stream* image, const std::vector<const Win16::Resource*>& entries,
                    const std::vector<QByteArray>& kept, const std::vector<WrittenResource>& written)
{
    Win16::ResourceDirectory reread;
    Check(reread.read(image));
    const std::vector<const Win16::Resource*> rereadEntries = Entries(reread);
    Check(rereadEntries.size() == entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const Win16::Resource& a = *entries[i];
        const Win16::Resource& b = *rereadEntries[i];
        Check(a.offset == b.offset && a.length == b.length && a.id == b.id && a.name() == b.name());
        QByteArray expected = kept[i];
        for (const WrittenResource& change : written) {
            if (change.first == entries[i])
                expected = change.second;
        }
        Check(ToByteArray(reread.loadResource(b, image)) == expected);
    }
}

[[noreturn]] void ThrowReplaceFailed(const QString& path, const QSaveFile& out)
{
    // A full disk is the failure a user can do something about.
    if (out.error() == QFileDevice::ResourceError)
        throw qxl::IOError(qxl::ExceptionText("The disk is full; %1 was not changed").arg(path));
    throw qxl::IOError(qxl::ExceptionText("Could not write %1: %2").arg(path, out.errorString()));
}

// Replaced whole, with the permission bits it had.
void ReplaceFile(const QString& path, const qxl::BufferStream& image, QFileDevice::Permissions permissions)
{
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        ThrowReplaceFailed(path, out);
    const qint64 length = qint64(image.length);
    if (out.write(reinterpret_cast<const char*>(image.data), length) != length) {
        out.cancelWriting();
        ThrowReplaceFailed(path, out);
    }
    out.setPermissions(permissions);
    if (!out.commit())
        ThrowReplaceFailed(path, out);
}

}

bool MendSettings::writeToExe(const QString& path) const
{
    // The whole result is built and checked in memory; the file is only
    // replaced once nothing can fail any more.
    QByteArray original;
    QFileDevice::Permissions permissions;
    if (!ReadWhole(path, original, permissions))
        return false;

    qxl::BufferStream image;
    image.setFrom(original.constData(), size_t(original.size()));
    qxl::QuibsMods mods(&image);
    CheckCodeRegions(mods, &image);
    // Read before anything changes, so that a cut file is named as such.
    Win16::ResourceDirectory directory;
    const bool hasTable = directory.read(&image);
    const std::vector<const Win16::Resource*> entries = Entries(directory);

    const bool glacixWritten = ApplyCodePatches(*this, mods);
    WriteFixedFields(*this, mods, &image);

    // The image after the fixed writes is what resources not written keep.
    std::vector<QByteArray> kept;
    for (const Win16::Resource* entry : entries)
        kept.push_back(ToByteArray(directory.loadResource(*entry, &image)));
    const std::vector<WrittenResource> written = WriteResources(*this, directory, &image, original);
    WriteTexts(*this, &image, CheatText, TextCount);

    CheckFixedFields(*this, &image, glacixWritten);
    if (hasTable)
        CheckResources(&image, entries, kept, written);
    ReplaceFile(path, image, permissions);
    return true;
}
