/*
 * Keeps a stream's bytes in one heap block that grows as writes need it. Reads, writes and seeks
 * share one position, so bytes just written are read back only after a seek to them. The methods
 * keep position within length and length within capacity, and the copies rely on both.
 */
#include "bufferstream.h"

#include "errors.h"

#include <cstring>

qxl::BufferStream::~BufferStream()
{
    delete[] data;
}

// The old bytes are freed first, so source must not point into this stream's own block.
void qxl::BufferStream::setFrom(const void* source, size_t count)
{
    delete[] data;
    // Cleared before the allocation: if new throws, the destructor must not free the old block
    // again.
    data = nullptr;
    if (count) {
        data = new uint8_t[count];
        memcpy(data, source, count);
    }
    length = capacity = count;
    position = 0;
}

size_t qxl::BufferStream::read(void* buffer, size_t size, size_t count)
{
    if (!data || count == 0 || size == 0)
        return 0;
    // Whole items only: a partial item is never copied and never moves the position.
    const size_t available = (length - position) / size;
    // With 10 bytes left, size 4 and count 5, two items are copied and the position moves by 8.
    const size_t items = count < available ? count : available;
    if (items) {
        memcpy(buffer, data + position, items * size);
        position += items * size;
    }
    return items;
}

size_t qxl::BufferStream::write(const void* buffer, size_t size, size_t count)
{
    const size_t total = size * count;
    const size_t needed = position + total;
    if (needed > capacity) {
        // Doubling keeps repeated small writes cheap: from 4096, a need of 10000 gives 8192, then
        // 16384.
        size_t grown = capacity ? capacity * 2 : 4096;
        while (grown < needed)
            grown *= 2;
        auto bigger = new uint8_t[grown];
        if (length)
            memcpy(bigger, data, length);
        delete[] data;
        data = bigger;
        capacity = grown;
    }
    if (total)
        memcpy(data + position, buffer, total);
    position += total;
    // Overwriting in the middle leaves the length alone; only a write past the old end extends it.
    if (position > length)
        length = position;
    return count;
}

long qxl::BufferStream::tell()
{
    return long(position);
}

long qxl::BufferStream::size()
{
    return long(length);
}

void qxl::BufferStream::seek(long offset, int whence)
{
    long target;
    switch (whence) {
    case 0: target = offset; break;
    case 1: target = long(position) + offset; break;
    // Counts back from the end: with length 10, an offset of 3 gives position 7.
    case 2: target = long(length) - offset; break;
    default:
        throw RuntimeError(ExceptionText("Invalid whence parameter"));
    }
    if (target < 0)
        target = 0;
    if (target > long(length))
        target = long(length);
    position = size_t(target);
}

bool qxl::BufferStream::eof()
{
    return position >= length;
}
