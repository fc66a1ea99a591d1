#pragma once

// Files on disk for the open, save, game dock and import tests: maps and
// scripts written into a temporary folder with the project's own writers.

#include "bufferstream.h"
#include "editortabwidget.h"
#include "map.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTabBar>
#include <QtTest>

namespace EditorTest {

inline QByteArray MapBytes(const qx2::Map& map)
{
    qxl::BufferStream out;
    map.write(&out);
    return QByteArray(reinterpret_cast<const char*>(out.data), int(out.length));
}

inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The file's bytes; a null array when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A small map with the given title, written to path.
inline void WriteTitledMap(const QString& path, const char* title, int width = 8, int height = 6)
{
    qx2::Map map;
    map.title = title;
    map.mapData.resize(uint8_t(width), uint8_t(height));
    WriteBytes(path, MapBytes(map));
}

inline bool IsFloating(EditorTabWidget* tabs, int index)
{
    return tabs->tabBar()->tabData(index).toInt() == 1;
}

}
