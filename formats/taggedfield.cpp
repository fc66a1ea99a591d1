#include "taggedfield.h"

#include "errors.h"
#include "stream.h"

#include <algorithm>
#include <cstdio>

uint32_t qx2::ReadFieldTag(qxl::Stream* stream)
{
    uint8_t bytes[4];
    if (stream->read(bytes, 1, 4) != 4)
        qxl::ThrowReadPastEnd();
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16)
           | (uint32_t(bytes[3]) << 24);
}

void qx2::RequireFieldBytes(qxl::Stream* stream, unsigned long length)
{
    if (length > (unsigned long)stream->remaining())
        qxl::ThrowReadPastEnd();
}

void qx2::SkipField(qxl::Stream* stream, unsigned long length)
{
    const unsigned long left = (unsigned long)stream->remaining();
    stream->seek(long(std::min(length, left)), 1);
}

void qx2::WarnUnrecognizedField(uint32_t tag, const char* where)
{
    fprintf(stderr, "Warning: Unrecognized field '%c%c%c%c' in %s.\n", char(tag), char(tag >> 8),
            char(tag >> 16), char(tag >> 24), where);
}
