// Patch files: INI files written and read through QSettings.
#include "mendsettings.h"

#include "errors.h"
#include "mendfields.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryFile>

using namespace MendFields;

namespace {

// The largest resource at the 16-byte unit of the game's resource table;
// a bitmap file beyond it could never be written into the executable.
const qint64 MaxBitmapBytes = qint64(0xFFFF) << 4;
const int BitmapFileHeaderSize = 14;

[[noreturn]] void ThrowNotAPatch()
{
    throw qxl::FormatError(qxl::ExceptionText("The file is not a valid patch file"));
}

QString Key(const char* key)
{
    return QString::fromLatin1(key);
}

bool hasStringValue(const QSettings& store, const QString& key)
{
    const QVariant value = store.value(key);
    return !value.toString().isEmpty() || !value.toStringList().isEmpty();
}

// An unquoted value with commas comes back as a list of its parts.
std::string readStringValue(const QSettings& store, const QString& key)
{
    const QVariant value = store.value(key);
    QString text = value.toString();
    if (text.isEmpty())
        text = value.toStringList().join(QStringLiteral(", "));
    return toLatin1String(text);
}

bool hasIntValue(const QSettings& store, const QString& key)
{
    bool ok = false;
    if (store.contains(key))
        store.value(key).toInt(&ok);
    return ok;
}

bool isByteArrayValue(const QSettings& store, const QString& key)
{
    return store.contains(key) && store.value(key).userType() == QMetaType::QByteArray;
}

bool bitmapFileExists(const QSettings& store, const QString& key, const QDir& folder)
{
    if (!store.contains(key))
        return false;
    const QString name = store.value(key).toString();
    return !name.isEmpty() && QFileInfo::exists(folder.filePath(name));
}

void WarnUnusableBitmap(const QString& fileName)
{
    MendSettings::Warn(QCoreApplication::translate("MendSettings", "Bitmap not loaded"),
                       QCoreApplication::translate("MendSettings",
                           "%1 is not a bitmap file that fits the executable; "
                           "the graphic was left unchanged.").arg(fileName));
}

// The device-independent bitmap of a .bmp file, or a null array (after a
// warning) when the file is not one that the executable could take.
QByteArray readBitmapFile(const QString& fileName, const QDir& folder)
{
    const QString path = folder.filePath(fileName);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() <= BitmapFileHeaderSize
        || info.size() > BitmapFileHeaderSize + MaxBitmapBytes) {
        WarnUnusableBitmap(path);
        return QByteArray();
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw qxl::IOError(qxl::ExceptionText("Could not open bitmap file for reading"));
    const QByteArray bytes = file.readAll();
    if (bytes.size() != info.size())
        qxl::ThrowReadPastEnd();
    if (!bytes.startsWith("BM")) {
        WarnUnusableBitmap(path);
        return QByteArray();
    }
    return bytes.mid(BitmapFileHeaderSize);
}

// The store's own words for a truth value and the usual ones typed by
// hand; any other value says nothing about the patch.
void ReadFlag(const QSettings& store, const FlagField& flag, MendSettings& record)
{
    const QString key = Key(flag.key);
    if (!store.contains(key))
        return;
    const QString word = store.value(key).toString().trimmed().toLower();
    static const QStringList yes = { QStringLiteral("true"), QStringLiteral("1"), QStringLiteral("yes"),
                                     QStringLiteral("on") };
    static const QStringList no = { QStringLiteral("false"), QStringLiteral("0"), QStringLiteral("no"),
                                    QStringLiteral("off") };
    if (yes.contains(word)) {
        (record.*flag.field).set(true);
    } else if (no.contains(word)) {
        (record.*flag.field).set(false);
    } else {
        MendSettings::Warn(QCoreApplication::translate("MendSettings", "Patch value ignored"),
                           QCoreApplication::translate("MendSettings",
                               "%1 is neither true nor false; the patch leaves it as the executable has it.")
                               .arg(key));
    }
}

// Every line a section, a key=value pair (with its continuation lines),
// a comment or blank; anything else is no patch file at all.
void CheckLines(const QByteArray& content)
{
    bool continued = false;
    int number = 0;
    for (QByteArray line : content.split('\n')) {
        ++number;
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        int backslashes = 0;
        while (backslashes < trimmed.size() && trimmed[trimmed.size() - 1 - backslashes] == '\\')
            ++backslashes;
        const bool wasContinued = continued;
        continued = backslashes % 2 == 1;
        if (wasContinued || trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;
        if (trimmed.startsWith('[') ? trimmed.endsWith(']')
                                    : trimmed.indexOf('=') > 0 && !trimmed.left(trimmed.indexOf('=')).trimmed().isEmpty())
            continue;
        throw qxl::FormatError(qxl::ExceptionText(
            "The file is not a valid patch file: line %1 is neither a section, a key=value pair nor a comment").arg(number));
    }
}

void ReadText(const QSettings& store, const TextField& text, MendSettings& record)
{
    const QString key = Key(text.key);
    if (hasStringValue(store, key))
        (record.*text.field).set(readStringValue(store, key));
}

void WriteText(QSettings& store, const TextField& text, const MendSettings& record)
{
    const OptionalField<std::string>& field = record.*text.field;
    if (field.present) {
        store.setValue(Key(text.key), QString::fromLatin1(field.value.data(), int(field.value.size())));
    }
}

}

namespace {

void FillStore(QSettings& store, const MendSettings& record)
{
    for (int i = 0; i < LeadingTextCount; ++i)
        WriteText(store, Texts[i], record);
    for (const FlagField& flag : Flags) {
        if ((record.*flag.field).present)
            store.setValue(Key(flag.key), (record.*flag.field).value);
    }
    for (const NumberField& number : Numbers) {
        if ((record.*number.field).present)
            store.setValue(Key(number.key), (record.*number.field).value);
    }
    for (int i = LeadingTextCount; i < CheatText; ++i)
        WriteText(store, Texts[i], record);
    for (const ResourceField& resource : Resources) {
        if ((record.*resource.field).present)
            store.setValue(Key(resource.key), (record.*resource.field).value);
    }
    WriteText(store, Texts[CheatText], record);
}

[[noreturn]] void ThrowPatchNotWritten(const QFileDevice& file)
{
    if (file.error() == QFileDevice::ResourceError)
        throw qxl::IOError(qxl::ExceptionText("The disk is full; the patch file was not written"));
    throw qxl::IOError(qxl::ExceptionText("Could not write the patch file"));
}

// The record in the store's own notation. The store merges what it finds
// in its file when it syncs, so it writes a file of its own, fresh and
// beside the patch, never the patch itself.
QByteArray PatchText(const MendSettings& record, const QDir& folder)
{
    QTemporaryFile scratch(folder.filePath(QStringLiteral("patch-XXXXXX.tmp")));
    if (!scratch.open())
        ThrowPatchNotWritten(scratch);
    scratch.close();
    {
        QSettings store(scratch.fileName(), QSettings::IniFormat);
        FillStore(store, record);
        store.sync();
        if (store.status() != QSettings::NoError)
            ThrowPatchNotWritten(scratch);
    }
    QFile written(scratch.fileName());
    if (!written.open(QIODevice::ReadOnly))
        ThrowPatchNotWritten(written);
    return written.readAll();
}

}

bool MendSettings::writeToPatch(const QString& path) const
{
    // The patch is replaced whole, keeping its permission bits; a file or
    // folder that cannot be written is refused before anything changes.
    if (QFileInfo(path).isDir())
        return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = PatchText(*this, QFileInfo(path).absoluteDir());
    if (out.write(text) != text.size()) {
        out.cancelWriting();
        ThrowPatchNotWritten(out);
    }
    if (!out.commit())
        ThrowPatchNotWritten(out);
    return true;
}

bool MendSettings::loadFromPatch(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    {
        // The store would take an unreadable or binary file for an empty
        // one; both are refused here.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray content = file.readAll();
        if (content.size() != file.size())
            qxl::ThrowReadPastEnd();
        if (content.contains('\0'))
            ThrowNotAPatch();
        CheckLines(content);
    }

    QSettings store(path, QSettings::IniFormat);
    if (store.status() == QSettings::AccessError)
        throw qxl::IOError(qxl::ExceptionText("Could not read the patch file"));
    if (store.status() == QSettings::FormatError)
        ThrowNotAPatch();

    MendSettings result(*this);
    for (int i = 0; i < LeadingTextCount; ++i)
        ReadText(store, Texts[i], result);
    for (const FlagField& flag : Flags)
        ReadFlag(store, flag, result);
    for (const NumberField& number : Numbers) {
        const QString key = Key(number.key);
        if (hasIntValue(store, key))
            (result.*number.field).set(store.value(key).toInt());
    }
    for (int i = LeadingTextCount; i < CheatText; ++i)
        ReadText(store, Texts[i], result);

    const QDir folder = info.absoluteDir();
    for (int i = 0; i < BitmapCount; ++i) {
        const ResourceField& bitmap = Resources[i];
        const QString key = Key(bitmap.key);
        if (isByteArrayValue(store, key)) {
            (result.*bitmap.field).set(store.value(key).toByteArray());
        } else if (bitmapFileExists(store, key, folder)) {
            const QByteArray dib = readBitmapFile(store.value(key).toString(), folder);
            if (!dib.isNull())
                (result.*bitmap.field).set(dib);
        }
    }
    for (int i = BitmapCount; i < ResourceCount; ++i) {
        const ResourceField& resource = Resources[i];
        const QString key = Key(resource.key);
        if (isByteArrayValue(store, key))
            (result.*resource.field).set(store.value(key).toByteArray());
    }
    ReadText(store, Texts[CheatText], result);

    *this = result;
    return true;
}
