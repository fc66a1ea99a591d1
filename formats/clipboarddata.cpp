#include "clipboarddata.h"

#include "errors.h"
#include "leveldata.h"
#include "stream.h"

namespace {

// Offset of the record-size word and the bytes of the header before the level.
constexpr long SizeWordOffset = 8;
constexpr long HeaderSize = 14;

// A section larger than a level cannot be pasted, and an empty one is damaged.
bool ValidSize(int32_t width, int32_t height)
{
    return width >= 1 && width <= qxl::ClipboardData::MaxSize
           && height >= 1 && height <= qxl::ClipboardData::MaxSize;
}

QString InvalidSizeText(int32_t width, int32_t height)
{
    return qxl::ExceptionText("Invalid map section size %1 x %2").arg(width).arg(height);
}

}

long qxl::ClipboardData::read(Stream* stream)
{
    width = int32_t(stream->read32());
    height = int32_t(stream->read32());
    stream->read16();
    stream->read32();
    if (!ValidSize(width, height))
        throw IOError(InvalidSizeText(width, height));
    return level->read(stream, true);
}

void qxl::ClipboardData::write(Stream* stream) const
{
    if (stream->tell() != 0)
        throw RuntimeError(ExceptionText("Cannot write clipboard data to the middle of a stream"));
    if (!ValidSize(width, height))
        throw RuntimeError(InvalidSizeText(width, height));

    stream->write32(uint32_t(width));
    stream->write32(uint32_t(height));
    stream->write16(0);
    stream->write32(0);
    level->write(stream, true);

    // The end of the record, not the stream's size: a reused buffer may be longer.
    const long end = stream->tell();
    stream->seek(SizeWordOffset, 0);
    stream->write16(uint16_t(end - HeaderSize));
    stream->seek(end, 0);
}
