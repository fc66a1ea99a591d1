/*
 * Declares the memory stream that can stand in wherever a Stream is taken, with its raw bytes open
 * to callers.
 */
#pragma once

#include "stream.h"

namespace qxl {

// A growable in-memory stream that owns its bytes.
class BufferStream : public Stream {
public:
    BufferStream() = default;
    ~BufferStream() override;
    // A copy would share the block, and both destructors would free it.
    BufferStream(const BufferStream&) = delete;
    BufferStream& operator=(const BufferStream&) = delete;

    void setFrom(const void* source, size_t count);

    size_t read(void* buffer, size_t size, size_t count) override;
    size_t write(const void* buffer, size_t size, size_t count) override;
    long tell() override;
    long size() override;
    void seek(long offset, int whence) override;
    bool eof() override;

    // Null until something is stored; a growing write or setFrom replaces the block.
    const uint8_t* buffer() const { return data; }

    size_t length = 0;
    size_t position = 0;
    size_t capacity = 0;
    uint8_t* data = nullptr;
};

}
