#pragma once

// Bytes in and out of files for the tests and the benchmarks: what the
// project's writers produce, and whole files read or written.

#include "bufferstream.h"
#include "map.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QtTest>

namespace fixture {

inline QByteArray Bytes(const qxl::BufferStream& stream)
{
    return QByteArray(reinterpret_cast<const char*>(stream.data), int(stream.length));
}

// The map as its file holds it.
inline QByteArray MapBytes(const qx2::Map& map)
{
    qxl::BufferStream out;
    map.write(&out);
    return Bytes(out);
}

// The file's bytes; a null array when it cannot be read.
inline QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file with bytes, making its folder first; false when any
// of it failed.
inline bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// WriteAll, as a check of the test that calls it.
inline void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QVERIFY2(WriteAll(path, bytes), qPrintable(path));
}

}
