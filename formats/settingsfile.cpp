/*
 * Checks the settings file after each syncWhole and when an instance is made. checkFile first
 * compares the file's identity with a table shared by the whole process, and only on a difference
 * has Holds read the content back. A good file gets a second hard link as its backup; a bad one is
 * replaced by that backup, or removed when there is none.
 */
#include "settingsfile.h"

#include <QFile>
#include <QHash>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A default value stands for a file that stat cannot reach, and two such values compare equal.
struct FileId {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified {};

    bool operator==(const FileId& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
            && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
    bool operator!=(const FileId& other) const { return !(*this == other); }
};

FileId IdOf(const QByteArray& path)
{
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return {};
    return { true, info.st_dev, info.st_ino, info.st_size, info.st_mtim };
}

// The file as this process last found it good, by path.
QHash<QByteArray, FileId>& LastGood()
{
    static QHash<QByteArray, FileId> files;
    return files;
}

bool SameValue(const QVariant& written, const QVariant& read)
{
    // A number or flag comes back as the text it was written as.
    return written == read || (written.canConvert<QString>() && written.toString() == read.toString());
}

// Whether the file at `path` holds exactly what `settings` holds. It is
// read under another name: Qt would answer from its cache for the same one.
bool Holds(const QByteArray& path, const QSettings& settings)
{
    static int checks = 0;
    const QByteArray check = path + ".check-" + QByteArray::number(qint64(::getpid())) + '-'
        + QByteArray::number(++checks);
    if (::link(path.constData(), check.constData()) != 0)
        return false;
    bool same;
    {
        const QSettings read(QFile::decodeName(check), QSettings::IniFormat);
        const QStringList keys = settings.allKeys();
        // Equal counts plus every key found mean equal key sets, so a leftover key in the file
        // also fails.
        same = read.status() == QSettings::NoError && read.allKeys().size() == keys.size();
        for (int i = 0; same && i < keys.size(); ++i)
            same = read.contains(keys[i]) && SameValue(settings.value(keys[i]), read.value(keys[i]));
    }
    ::unlink(check.constData());
    return same;
}

}

SettingsFile::SettingsFile()
{
    checkFile();
}

SettingsFile::~SettingsFile()
{
    // QSettings would write pending changes in its own destructor, too late for checkFile to run.
    syncWhole();
}

bool SettingsFile::syncWhole()
{
    sync();
    // checkFile comes first so that a bad file is restored even when status reports an error.
    return checkFile() && status() == QSettings::NoError;
}

bool SettingsFile::checkFile()
{
    const QByteArray path = QFile::encodeName(fileName());
    const QByteArray kept = path + ".last-good";
    const FileId now = IdOf(path);
    // Without contains, an unknown path would yield a default FileId and match a missing file
    // unchecked.
    if (LastGood().contains(path) && LastGood().value(path) == now)
        return true;

    if (now.exists ? Holds(path, *this) : allKeys().isEmpty()) {
        ::unlink(kept.constData());
        if (now.exists)
            ::link(path.constData(), kept.constData());
        LastGood().insert(path, now);
        return true;
    }
    if (IdOf(kept).exists) {
        ::rename(kept.constData(), path.constData());
        ::link(path.constData(), kept.constData());
    } else {
        ::unlink(path.constData());
    }
    // Recording the restored file lets the next check accept it, though this instance may still
    // hold the values that failed to land.
    LastGood().insert(path, IdOf(path));
    qWarning("Settings could not be written to %s; the last good file is kept.", path.constData());
    return false;
}
