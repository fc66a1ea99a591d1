#include "recentfiles.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const int MaxRecentFiles = 10;

QString recentFileKey(int slot)
{
    return QStringLiteral("RecentFiles/File_%1").arg(slot, 2, 10, QLatin1Char('0'));
}

}

QStringList recentFiles(QSettings& settings)
{
    QStringList files;
    for (int slot = 0; slot < MaxRecentFiles; ++slot) {
        const QString key = recentFileKey(slot);
        if (settings.contains(key))
            files.append(settings.value(key).toString());
    }
    return files;
}

void addRecentFile(QSettings& settings, const QString& path)
{
    QStringList files = recentFiles(settings);
    // Not canonical on purpose: the user sees the path as it was opened.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);

    const int count = qMin(MaxRecentFiles, files.size());
    for (int slot = 0; slot < count; ++slot)
        settings.setValue(recentFileKey(slot), files.at(slot));
    // The list was read past its holes, so a slot left behind it would
    // bring an entry back a second time.
    for (int slot = count; slot < MaxRecentFiles; ++slot)
        settings.remove(recentFileKey(slot));
}

void clearRecentFiles(QSettings& settings)
{
    for (int slot = 0; slot < MaxRecentFiles; ++slot)
        settings.remove(recentFileKey(slot));
}
