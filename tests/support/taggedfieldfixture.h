#pragma once

// Helpers for the tests of the files in the tagged-field framing.

#include "bufferstream.h"
#include "errors.h"
#include "filebytes.h"

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <cstdio>
#include <unistd.h>

namespace fixture {

inline QByteArray Le32(uint32_t value)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char(value >> (8 * i));
    return bytes;
}

// A field header whose length need not match what follows it.
inline QByteArray Header(const char* tag, uint32_t length)
{
    return QByteArray(tag, 4) + Le32(length);
}

inline QByteArray Field(const char* tag, const QByteArray& content)
{
    return Header(tag, uint32_t(content.size())) + content;
}

// A string field: the text and its zero byte.
inline QByteArray StringField(const char* tag, const QByteArray& text)
{
    return Field(tag, text + '\0');
}

inline void Load(qxl::BufferStream& stream, const QByteArray& bytes)
{
    stream.setFrom(bytes.constData(), size_t(bytes.size()));
}

// A stream that accepts only its first limit bytes, like a full disk.
class LimitedStream : public qxl::BufferStream {
public:
    explicit LimitedStream(size_t limit) : limit(limit) { }

    size_t write(const void* buffer, size_t size, size_t count) override
    {
        size_t items = 0;
        while (items < count && length + size <= limit) {
            qxl::BufferStream::write(static_cast<const uint8_t*>(buffer) + items * size, size, 1);
            ++items;
        }
        return items;
    }

    size_t limit;
};

// Collects what is written to standard error while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        fflush(stderr);
        file = tmpfile();
        saved = dup(2);
        dup2(fileno(file), 2);
    }

    ~StderrCapture() { finish(); }

    QByteArray finish()
    {
        if (saved >= 0) {
            fflush(stderr);
            dup2(saved, 2);
            close(saved);
            saved = -1;
            rewind(file);
            char buffer[4096];
            size_t got;
            while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
                text.append(buffer, int(got));
            fclose(file);
        }
        return text;
    }

private:
    FILE* file = nullptr;
    int saved = -1;
    QByteArray text;
};

}

// Runs statement, which must throw a RuntimeError of class Error with message.
#define QX_EXPECT_ERROR(statement, Error, expected)                                  \
    do {                                                                             \
        bool thrown_ = false;                                                        \
        try {                                                                        \
            statement;                                                               \
        } catch (const Error& error_) {                                              \
            thrown_ = true;                                                          \
            QCOMPARE(error_.message, QString(expected));                             \
        } catch (const qxl::RuntimeError& error_) {                                  \
            QFAIL(qPrintable(QStringLiteral("wrong error class %1: %2")              \
                                 .arg(QString::fromLatin1(error_.what()), error_.message))); \
        }                                                                            \
        QVERIFY2(thrown_, "no error thrown");                                        \
    } while (false)
