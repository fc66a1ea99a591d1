#pragma once

#include "bufferstream.h"
#include "errors.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

// Every reader must turn bad bytes into a RuntimeError; anything else escaping
// (bad_alloc, out_of_range) aborts the run and is a finding.
template<typename Body>
void ReadGuarded(Body body)
{
    try {
        body();
    } catch (const qxl::RuntimeError&) {
    }
}

inline void FillStream(qxl::BufferStream& stream, const uint8_t* data, size_t size)
{
    stream.setFrom(data, size);
}

// Readers that take a path get the input through one scratch file per process.
inline QString ScratchFile(const uint8_t* data, size_t size, const char* suffix)
{
    static const QString path = QDir::tempPath()
        + QString("/qxfuzz-%1%2").arg(QCoreApplication::applicationPid()).arg(suffix);
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    return path;
}
