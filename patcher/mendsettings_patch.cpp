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

using namespace MendFields;

namespace {

// The largest resource at the 16-byte unit of the game's resource table;
// a bitmap file beyond it could never be written into the executable.
const qint64 MaxBitmapBytes = qint64(0xFFFF) << 4;
const int BitmapFileHeaderSize = 14;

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
        throw qxl::IOError(qxl::ExceptionText("Read past end of stream"));
    if (!bytes.startsWith("BM")) {
        WarnUnusableBitmap(path);
        return QByteArray();
    }
    return bytes.mid(BitmapFileHeaderSize);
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

bool MendSettings::writeToPatch(const QString& path) const
{
    QSettings store(path, QSettings::IniFormat);
    if (!store.isWritable())
        return false;
    store.clear();

    for (int i = 0; i < LeadingTextCount; ++i)
        WriteText(store, Texts[i], *this);
    for (const FlagField& flag : Flags) {
        if ((this->*flag.field).present)
            store.setValue(Key(flag.key), (this->*flag.field).value);
    }
    for (const NumberField& number : Numbers) {
        if ((this->*number.field).present)
            store.setValue(Key(number.key), (this->*number.field).value);
    }
    for (int i = LeadingTextCount; i < CheatText; ++i)
        WriteText(store, Texts[i], *this);
    for (const ResourceField& resource : Resources) {
        if ((this->*resource.field).present)
            store.setValue(Key(resource.key), (this->*resource.field).value);
    }
    WriteText(store, Texts[CheatText], *this);

    store.sync();
    // A file that failed to parse before it was overwritten leaves a
    // format status behind; only an access error is a failed write.
    if (store.status() == QSettings::AccessError)
        throw qxl::IOError(qxl::ExceptionText("Could not write the patch file"));
    // The store writes no file for a record without fields.
    if (!QFileInfo::exists(path)) {
        QSaveFile empty(path);
        if (!empty.open(QIODevice::WriteOnly) || !empty.commit())
            throw qxl::IOError(qxl::ExceptionText("Could not write the patch file"));
    }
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
            throw qxl::IOError(qxl::ExceptionText("Read past end of stream"));
        if (content.contains('\0'))
            throw qxl::FormatError(qxl::ExceptionText("The file is not a valid patch file"));
    }

    QSettings store(path, QSettings::IniFormat);
    if (store.status() == QSettings::AccessError)
        throw qxl::IOError(qxl::ExceptionText("Could not read the patch file"));
    if (store.status() == QSettings::FormatError)
        throw qxl::FormatError(qxl::ExceptionText("The file is not a valid patch file"));

    MendSettings result(*this);
    for (int i = 0; i < LeadingTextCount; ++i)
        ReadText(store, Texts[i], result);
    for (const FlagField& flag : Flags) {
        const QString key = Key(flag.key);
        if (store.contains(key))
            (result.*flag.field).set(store.value(key).toBool());
    }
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
