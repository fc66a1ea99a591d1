#include "savedata.h"

#include "errors.h"
#include "stream.h"
#include "taggedfield.h"

#include <algorithm>
#include <cstring>

using qx2::SaveData;

void SaveData::read(qxl::Stream* stream, unsigned long length)
{
    RequireFieldBytes(stream, length);
    uint8_t record[Size] = {};
    const size_t kept = std::min<unsigned long>(length, Size);
    if (kept && stream->read(record, 1, kept) != kept)
        qxl::ThrowReadPastEnd();
    SkipField(stream, length - kept);
    memcpy(data, record, Size);
}

void SaveData::write(qxl::Stream* stream) const
{
    if (stream->write(data, 1, Size) != Size)
        qxl::ThrowWriteError();
}
