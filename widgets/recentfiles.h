#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The recent-file list: up to ten absolute paths, newest first, kept in
// the keys "RecentFiles/File_00" to "RecentFiles/File_09".
QStringList recentFiles(QSettings& settings);
void addRecentFile(QSettings& settings, const QString& path);
void clearRecentFiles(QSettings& settings);
