#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace qxl {

class BufferStream;

// Little-endian byte stream. Subclasses provide the primitives; every
// encoding is built on them so it works on files and buffers alike.
class Stream {
public:
    virtual ~Stream() = default;

    virtual size_t read(void* buffer, size_t size, size_t count) = 0;
    virtual size_t write(const void* buffer, size_t size, size_t count) = 0;
    virtual long tell() = 0;
    virtual long size() = 0;
    virtual void seek(long offset, int whence) = 0;
    virtual bool eof() = 0;

    uint8_t read8();
    uint16_t read16();
    uint32_t read32();
    void write8(uint8_t value);
    void write16(uint16_t value);
    void write32(uint32_t value);

    // Exactly count bytes, or IOError: the checked forms of read and write
    // that every encoding uses. A count of 0 does nothing.
    void readBytes(void* buffer, size_t count);
    void writeBytes(const void* buffer, size_t count);

    // Reads a stored string of the given length including its terminator.
    std::string readString(size_t length, bool masked = false);
    std::string readZString();
    void writeZString(const std::string& text);
    void writeString(const std::string& text, bool masked = false);

    size_t copyBytes(Stream* destination, size_t count);

    // Bytes left between the position and the end; readers check every
    // length taken from a file against it before allocating.
    long remaining();

    // Run-length layers of first-release levels. readRLE fills exactly
    // size bytes or throws IOError; writeRLE returns the bytes written.
    void readRLE(uint8_t* destination, size_t size);
    long writeRLE(const uint8_t* source, size_t size);

    // Back-reference packing of second-release data blocks. unpack reads
    // exactly packedLength bytes (header included) and never more; damaged
    // data throws IOError. pack returns the bytes written.
    std::unique_ptr<BufferStream> unpack(long packedLength);
    long pack(Stream* source);
};

}
