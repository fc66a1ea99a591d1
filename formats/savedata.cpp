/*
 * Moves a 100-byte record between memory and a stream, whatever length the stored field has.
 */
#include "savedata.h"

#include "stream.h"
#include "taggedfield.h"

#include <algorithm>
#include <cstring>

using qx2::SaveData;

void SaveData::read(qxl::Stream* stream, unsigned long length)
{
    RequireFieldBytes(stream, length);
    // Filled apart from data, so a read that throws leaves the old record whole.
    uint8_t record[Size] = {};
    const size_t kept = std::min<unsigned long>(length, Size);
    stream->readBytes(record, kept);
    SkipField(stream, length - kept);
    memcpy(data, record, Size);
}

void SaveData::write(qxl::Stream* stream) const
{
    stream->writeBytes(data, Size);
}
