/*
 * Reads fields made of a 32-bit tag, a 32-bit length and content. ReadFormatField takes the first
 * field, then ReadFields hands the others to a callback until the end tag. A callback that returns
 * true must have consumed exactly the field's content, or the next tag is read from the wrong
 * place.
 */
#include "taggedfield.h"

#include "errors.h"
#include "stream.h"

#include <algorithm>
#include <cstdio>

uint32_t qx2::ReadFieldTag(qxl::Stream* stream)
{
    return stream->read32();
}

void qx2::RequireFieldBytes(qxl::Stream* stream, unsigned long length)
{
    if (length > (unsigned long)stream->remaining())
        qxl::ThrowReadPastEnd();
}

void qx2::SkipField(qxl::Stream* stream, unsigned long length)
{
    const unsigned long left = (unsigned long)stream->remaining();
    // With a length of 500 and 20 bytes left, the position moves by 20.
    stream->seek(long(std::min(length, left)), 1);
}

std::string qx2::TagText(uint32_t tag)
{
    // Low byte first, undoing the packing in FieldTag: 0x20444E45 gives "END ".
    return { char(tag), char(tag >> 8), char(tag >> 16), char(tag >> 24) };
}

void qx2::WarnUnrecognizedField(uint32_t tag, const char* where)
{
    // Written whole, since a damaged tag may hold a zero byte.
    const std::string line =
        "Warning: Unrecognized field '" + TagText(tag) + "' in " + where + ".\n";
    fwrite(line.data(), 1, line.size(), stderr);
}

std::string qx2::ReadFormatField(qxl::Stream* stream, FieldTag format, const char* kind)
{
    const uint32_t tag = ReadFieldTag(stream);
    const uint32_t length = stream->read32();
    // Tested before the content is read, so a foreign file isn't judged by a meaningless length.
    if (tag != format)
        throw qxl::FormatError(qxl::ExceptionText("Invalid %1 file format").arg(kind));
    return stream->readString(length);
}

void qx2::ReadFields(qxl::Stream* stream, const char* where,
                     const std::function<bool(uint32_t tag, uint32_t length)>& readField)
{
    for (;;) {
        const uint32_t tag = ReadFieldTag(stream);
        const uint32_t length = stream->read32();
        if (tag == TagEnd) {
            SkipField(stream, length);
            return;
        }
        if (!readField(tag, length)) {
            WarnUnrecognizedField(tag, where);
            SkipField(stream, length);
        }
    }
}
