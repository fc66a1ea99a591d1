/*
 * Builds integers, strings and copies on the read and write that subclasses supply. Numbers are
 * put together byte by byte, low byte first, so the host's byte order doesn't matter. A short
 * transfer throws, except in copyBytes, which reports a count instead.
 */
#include "stream.h"

#include "errors.h"

#include <vector>

uint8_t qxl::Stream::read8()
{
    uint8_t value;
    if (read(&value, 1, 1) == 0)
        ThrowReadPastEnd();
    return value;
}

uint16_t qxl::Stream::read16()
{
    uint8_t bytes[2];
    if (read(bytes, 2, 1) == 0)
        ThrowReadPastEnd();
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

uint32_t qxl::Stream::read32()
{
    uint8_t bytes[4];
    if (read(bytes, 4, 1) == 0)
        ThrowReadPastEnd();
    // Each byte is widened before its shift, as a byte of 0x80 or more shifted by 24 would
    // overflow an int. Bytes 01 02 00 00 give 513.
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8)
           | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

void qxl::Stream::write8(uint8_t value)
{
    if (write(&value, 1, 1) == 0)
        ThrowWriteError();
}

void qxl::Stream::write16(uint16_t value)
{
    const uint8_t bytes[2] = { uint8_t(value), uint8_t(value >> 8) };
    if (write(bytes, 2, 1) == 0)
        ThrowWriteError();
}

void qxl::Stream::write32(uint32_t value)
{
    const uint8_t bytes[4] = { uint8_t(value), uint8_t(value >> 8),
                               uint8_t(value >> 16), uint8_t(value >> 24) };
    if (write(bytes, 4, 1) == 0)
        ThrowWriteError();
}

void qxl::Stream::readBytes(void* buffer, size_t count)
{
    if (count && read(buffer, 1, count) != count)
        ThrowReadPastEnd();
}

void qxl::Stream::writeBytes(const void* buffer, size_t count)
{
    if (count && write(buffer, 1, count) != count)
        ThrowWriteError();
}

std::string qxl::Stream::readString(size_t length, bool masked)
{
    // A stored string always has its terminator; a zero length can only
    // come from a damaged file.
    if (length == 0)
        ThrowReadPastEnd();
    // A length too large for long can turn negative and would then pass the second test, so the
    // sign is checked first.
    if (long(length) < 0 || long(length) > remaining())
        ThrowReadPastEnd();
    std::string text(length, '\0');
    readBytes(&text[0], length);
    // The last byte is dropped whatever its value, before unmasking, because the terminator is
    // stored unmasked. A length of 5 gives 4 characters.
    text.resize(length - 1);
    if (masked) {
        for (char& ch : text)
            ch = char(uint8_t(ch) ^ 0x99);
    }
    return text;
}

std::string qxl::Stream::readZString()
{
    std::string text;
    text.reserve(32);
    for (;;) {
        // Text with no zero byte before the end of the stream ends in the exception from read8.
        const uint8_t ch = read8();
        if (ch == 0)
            break;
        text.push_back(char(ch));
    }
    return text;
}

void qxl::Stream::writeZString(const std::string& text)
{
    writeBytes(text.data(), text.size());
    write8(0);
}

void qxl::Stream::writeString(const std::string& text, bool masked)
{
    if (!masked) {
        writeZString(text);
        return;
    }
    // A character 0x99 is stored as a zero byte; readString still restores it because it goes by
    // length, not by the first zero.
    for (char ch : text)
        write8(uint8_t(ch) ^ 0x99);
    write8(0);
}

size_t qxl::Stream::copyBytes(Stream* destination, size_t count)
{
    // The whole count is allocated up front. Callers must compare the result with count to notice
    // a short copy.
    std::vector<uint8_t> buffer(count);
    const size_t got = count ? read(buffer.data(), 1, count) : 0;
    return got ? destination->write(buffer.data(), 1, got) : 0;
}

long qxl::Stream::remaining()
{
    // A position past the end gives 0, so callers can cast the result to an unsigned type.
    const long left = size() - tell();
    return left > 0 ? left : 0;
}
