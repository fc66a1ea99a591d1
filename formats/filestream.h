#pragma once

#include "stream.h"

#include <QString>
#include <cstdio>
#include <memory>

namespace qxl {

// What a path names, learnt before it is opened: a FIFO or a device could
// block the reader for ever, so only regular files are opened for reading.
enum class PathKind { Missing, Regular, Folder, Special };
PathKind KindOfPath(const QString& path);

struct FileCloser {
    void operator()(FILE* file) const { if (file) fclose(file); }
};
using FileHandle = std::unique_ptr<FILE, FileCloser>;

class FileStream : public Stream {
public:
    enum OpenMode {
        Read = 1,
        Write = 2,
        ReadWrite = 3,
        ReadWriteNew = 4,
        ReadText = 21,
        WriteText = 22,
        ReadWriteText = 23,
        ReadWriteNewText = 24,
    };

    FileStream() = default;
    // Closes a held file without reporting anything: a writer calls close()
    // to learn whether its bytes reached the file.
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // The modes that open an existing file refuse anything but a regular
    // file (null, errno EISDIR or ENXIO) and never wait on one.
    static FileHandle Fopen(const QString& path, OpenMode mode);

    // Closes a file already held first, so it can throw as close() does.
    bool open(const QString& path, OpenMode mode);
    // The file is closed either way. For a file opened for writing, throws
    // IOError "Error writing to stream" when a write failed, or when the
    // flush or the close did: on a full disk the last bytes fail only here.
    void close();

    size_t read(void* buffer, size_t size, size_t count) override;
    size_t write(const void* buffer, size_t size, size_t count) override;
    long tell() override;
    long size() override;
    void seek(long offset, int whence) override;
    bool eof() override;

    FILE* file = nullptr;

private:
    bool writing = false;
};

}
