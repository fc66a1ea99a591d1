// Run-length layers and back-reference packing, members of Stream.

#include "stream.h"

#include "bufferstream.h"
#include "errors.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace {

// Run-length layers.
constexpr uint8_t RunMarker = 0xFF;
constexpr size_t MaxRun = 255;
constexpr size_t RunCodeSize = 3;     // marker, length, value
constexpr size_t MaxLayerCount = 0xFFFF;

// Packed blocks.
constexpr uint8_t CopyFlag = 0x80;
constexpr size_t MinMatch = 4;
constexpr size_t MaxMatch = 127;
constexpr size_t MaxOffset = 255;
constexpr size_t MaxLiterals = 127;

[[noreturn]] void ThrowRunOverflow()
{
    throw qxl::IOError(qxl::ExceptionText("RLE buffer overflow"));
}

[[noreturn]] void ThrowRunUnderflow()
{
    throw qxl::IOError(qxl::ExceptionText("RLE buffer underflow"));
}

[[noreturn]] void ThrowSourceReadError()
{
    throw qxl::RuntimeError(qxl::ExceptionText("Failed reading unpacked data"));
}

size_t RunLength(const uint8_t* source, size_t size, size_t start)
{
    size_t n = 1;
    while (start + n < size && n < MaxRun && source[start + n] == source[start])
        ++n;
    return n;
}

bool CodedAsRun(uint8_t value, size_t n)
{
    // A literal 0xFF would read as a run marker, so it always goes as a run.
    return n > RunCodeSize || value == RunMarker;
}

// Finds, for each position, the match that an exhaustive search of the
// 255-byte window would pick: the longest (capped at 127), and among equal
// lengths the farthest. Only candidates sharing the first four bytes can
// reach the minimum match, so a hash chain of four-byte keys over the
// window holds every candidate that matters.
class MatchFinder {
public:
    MatchFinder(const uint8_t* data, size_t size) : data(data), size(size)
    {
        std::fill(std::begin(head), std::end(head), -1);
    }

    // Called for every position in order, after it has been searched.
    void insert(size_t position)
    {
        if (position + MinMatch > size)
            return;
        const uint32_t h = hash(position);
        previous[position & MaxOffset] = head[h];
        head[h] = int32_t(position);
    }

    // Returns the match length at the position (0 when below the minimum)
    // and its offset.
    size_t find(size_t position, size_t& offset) const
    {
        const size_t limit = std::min(MaxMatch, size - position);
        if (limit < MinMatch)
            return 0;

        // The chain runs nearest first; ties go to the farthest, so walk it back.
        size_t candidates[MaxOffset];
        size_t count = 0;
        for (int32_t q = head[hash(position)]; q >= 0 && position - size_t(q) <= MaxOffset;
             q = previous[size_t(q) & MaxOffset])
            candidates[count++] = size_t(q);

        size_t best = MinMatch - 1;
        size_t bestAt = 0;
        while (count > 0) {
            const size_t q = candidates[--count];
            // Only a strictly longer match replaces the best one.
            if (data[q + best] != data[position + best])
                continue;
            const size_t length = matchLength(q, position, limit);
            if (length > best) {
                best = length;
                bestAt = q;
                // Nothing nearer can be longer than the cap; stopping here
                // also keeps the probe above inside the data.
                if (best == limit)
                    break;
            }
        }
        if (best < MinMatch)
            return 0;
        offset = position - bestAt;
        return best;
    }

private:
    static constexpr int HashBits = 12;

    uint32_t hash(size_t position) const
    {
        uint32_t key;
        memcpy(&key, data + position, sizeof key);
        return (key * 2654435761u) >> (32 - HashBits);
    }

    // The compared stretch may run into the bytes at b and beyond.
    size_t matchLength(size_t a, size_t b, size_t limit) const
    {
        size_t n = 0;
        while (n + 8 <= limit) {
            uint64_t x, y;
            memcpy(&x, data + a + n, 8);
            memcpy(&y, data + b + n, 8);
            if (const uint64_t diff = x ^ y) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
                return n + size_t(__builtin_clzll(diff)) / 8;
#else
                return n + size_t(__builtin_ctzll(diff)) / 8;
#endif
            }
            n += 8;
        }
        while (n < limit && data[a + n] == data[b + n])
            ++n;
        return n;
    }

    const uint8_t* data;
    size_t size;
    int32_t head[1 << HashBits];
    int32_t previous[MaxOffset + 1];
};

void AppendLiterals(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count)
{
    while (count > 0) {
        const size_t n = std::min(count, MaxLiterals);
        out.push_back(uint8_t(n));
        out.insert(out.end(), bytes, bytes + n);
        bytes += n;
        count -= n;
    }
}

}

void qxl::Stream::readRLE(uint8_t* destination, size_t size)
{
    const size_t count = read16();
    if (long(count) > remaining())
        qxl::ThrowReadPastEnd();
    std::vector<uint8_t> coded(count);
    readBytes(coded.data(), count);

    size_t in = 0;
    size_t out = 0;
    while (out < size && in < count) {
        const uint8_t byte = coded[in];
        if (byte != RunMarker) {
            destination[out++] = byte;
            ++in;
            continue;
        }
        // The run's length and value must lie inside the layer's own bytes;
        // nothing past them is read.
        if (count - in > 1 && coded[in + 1] > size - out)
            ThrowRunOverflow();
        if (count - in < RunCodeSize)
            ThrowRunUnderflow();
        const size_t n = coded[in + 1];
        if (n)
            memset(destination + out, coded[in + 2], n);
        out += n;
        in += RunCodeSize;
    }
    if (in != count)
        ThrowRunOverflow();
    if (out != size)
        ThrowRunUnderflow();
}

long qxl::Stream::writeRLE(const uint8_t* source, size_t size)
{
    const long start = tell();

    // Count first, so the count word can go ahead of the coded bytes on any stream.
    size_t count = 0;
    for (size_t i = 0; i < size;) {
        const size_t n = RunLength(source, size, i);
        count += CodedAsRun(source[i], n) ? RunCodeSize : n;
        i += n;
    }
    // The count word would wrap and the layer could not be read back.
    if (count > MaxLayerCount)
        throw RuntimeError(ExceptionText("RLE data too long"));
    write16(uint16_t(count));

    for (size_t i = 0; i < size;) {
        const size_t n = RunLength(source, size, i);
        if (CodedAsRun(source[i], n)) {
            const uint8_t run[RunCodeSize] = { RunMarker, uint8_t(n), source[i] };
            writeBytes(run, RunCodeSize);
        } else {
            writeBytes(source + i, n);
        }
        i += n;
    }
    return tell() - start;
}

std::unique_ptr<qxl::BufferStream> qxl::Stream::unpack(long packedLength)
{
    // The block's length comes from the enclosing field; all of it must be there.
    if (packedLength < 2 || packedLength > remaining())
        qxl::ThrowReadPastEnd();
    const uint16_t expected = read16();
    const size_t budget = size_t(packedLength) - 2;
    // A plain memory stream is decoded in place, saving a copy of the block.
    std::unique_ptr<uint8_t[]> copy;
    const uint8_t* commands;
    if (typeid(*this) == typeid(BufferStream)) {
        auto memory = static_cast<BufferStream*>(this);
        if (budget > memory->length - memory->position)
            qxl::ThrowReadPastEnd();
        commands = memory->data + memory->position;
        memory->position += budget;
    } else {
        copy.reset(new uint8_t[budget ? budget : 1]);
        readBytes(copy.get(), budget);
        commands = copy.get();
    }

    // Check every command and size the output before anything is produced,
    // so damaged data neither allocates nor copies outside the block.
    size_t total = 0;
    for (size_t i = 0; i < budget;) {
        const uint8_t control = commands[i];
        if (control < CopyFlag) {
            if (control > budget - i - 1)
                qxl::ThrowReadPastEnd();
            total += control;
            i += 1 + size_t(control);
        } else {
            if (budget - i < 2)
                qxl::ThrowReadPastEnd();
            const uint8_t offset = commands[i + 1];
            if (offset == 0 || offset > total)
                throw IOError(ExceptionText("Pack offset invalid"));
            total += control - CopyFlag;
            i += 2;
        }
    }
    // Only the low 16 bits of longer data are stored.
    if ((total & 0xFFFF) != expected)
        throw IOError(ExceptionText("Packed data did not match expected length"));

    auto output = std::make_unique<BufferStream>();
    if (total == 0)
        return output;
    output->data = new uint8_t[total];
    output->capacity = total;
    output->length = total;

    uint8_t* out = output->data;
    for (size_t i = 0; i < budget;) {
        const uint8_t control = commands[i];
        if (control < CopyFlag) {
            memcpy(out, &commands[i + 1], control);
            out += control;
            i += 1 + size_t(control);
        } else {
            const size_t n = control - CopyFlag;
            const size_t offset = commands[i + 1];
            const uint8_t* from = out - offset;
            if (offset == 1) {
                memset(out, *from, n);
            } else if (offset >= n) {
                memcpy(out, from, n);
            } else {
                // Overlapping copy: the source repeats bytes produced by this command.
                for (size_t k = 0; k < n; ++k)
                    out[k] = from[k];
            }
            out += n;
            i += 2;
        }
    }
    return output;
}

long qxl::Stream::pack(Stream* source)
{
    source->seek(0, 0);
    const long sourceSize = source->size();
    if (sourceSize < 0)
        ThrowSourceReadError();
    const size_t size = size_t(sourceSize);
    std::vector<uint8_t> input(size);
    // One item of the whole size: streams copy items whole, not byte by byte.
    if (size && source->read(input.data(), size, 1) != 1)
        ThrowSourceReadError();

    write16(uint16_t(size));

    std::vector<uint8_t> out;
    out.reserve(size + size / MaxLiterals + 1);
    MatchFinder finder(input.data(), size);
    size_t literalStart = 0;
    size_t p = 0;
    while (p < size) {
        size_t offset = 0;
        const size_t length = finder.find(p, offset);
        if (length == 0) {
            finder.insert(p);
            ++p;
            continue;
        }
        AppendLiterals(out, input.data() + literalStart, p - literalStart);
        out.push_back(uint8_t(CopyFlag + length));
        out.push_back(uint8_t(offset));
        for (size_t end = p + length; p < end; ++p)
            finder.insert(p);
        literalStart = p;
    }
    AppendLiterals(out, input.data() + literalStart, p - literalStart);

    writeBytes(out.data(), out.size());
    return long(2 + out.size());
}
