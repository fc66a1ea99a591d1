/*
 * Reads and writes an accelerator table as five-byte entries with no count: the End bit in the
 * last entry's flags stops the reader, so the writer sets that bit anew from the order of the
 * list.
 */
#include "accelresource.h"

#include "errors.h"
#include "stream.h"

void Win16::Accelerator::read(qxl::Stream* stream)
{
    flags = stream->read8();
    key = stream->read16();
    id = stream->read16();
}

void Win16::Accelerator::write(qxl::Stream* stream) const
{
    stream->write8(flags);
    stream->write16(key);
    stream->write16(id);
}

void Win16::AccelResource::read(qxl::Stream* stream)
{
    int serial = 1;
    do {
        entries.emplace_back();
        entries.back().serial = serial++;
        entries.back().read(stream);
    } while (!(entries.back().flags & Accelerator::End));
}

void Win16::AccelResource::write(qxl::Stream* stream)
{
    // An empty table would have no entry to carry the End bit.
    if (entries.empty())
        throw qxl::RuntimeError(qxl::ExceptionText("AccelResource cannot be empty!"));
    for (Accelerator& entry : entries)
        entry.flags &= uint8_t(~Accelerator::End);
    entries.back().flags |= Accelerator::End;
    for (const Accelerator& entry : entries)
        entry.write(stream);
}
