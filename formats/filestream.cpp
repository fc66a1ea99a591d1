/*
 * Presents C stdio files as a Stream and opens them by mode. Modes for existing files go through
 * OpenExisting, while the others go straight to fopen, which creates the file or empties it.
 * open() and close() keep file and writing in step, and writing decides whether close() checks for
 * errors. With no file held, reads and writes return 0 and eof() is true.
 */
#include "filestream.h"

#include "errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

qxl::PathKind KindOfStat(const struct stat& info)
{
    if (S_ISREG(info.st_mode))
        return qxl::PathKind::Regular;
    return S_ISDIR(info.st_mode) ? qxl::PathKind::Folder : qxl::PathKind::Special;
}

// Opens an existing file for reading (or updating) without waiting: the
// kind is checked before the open, and again on what was opened, since the
// path may have been replaced in between.
qxl::FileHandle OpenExisting(const QByteArray& path, const char* cmode, bool update)
{
    struct stat info;
    if (stat(path.constData(), &info) != 0)
        return nullptr;
    if (KindOfStat(info) != qxl::PathKind::Regular) {
        // stat succeeded here, so errno has to be set by hand for the caller to learn the cause.
        errno = KindOfStat(info) == qxl::PathKind::Folder ? EISDIR : ENXIO;
        return nullptr;
    }
    // Without O_NONBLOCK, a FIFO put at the path after the stat above could hold up this open
    // until a writer came.
    const int fd = open(path.constData(), (update ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    if (fstat(fd, &info) != 0 || KindOfStat(info) != qxl::PathKind::Regular) {
        close(fd);
        errno = ENXIO;
        return nullptr;
    }
    // Blocking mode is put back for stdio now that the descriptor is known to be a regular file.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE* file = fdopen(fd, cmode);
    // fdopen takes over the descriptor only when it succeeds; after a failure it still has to be
    // closed here.
    if (!file)
        close(fd);
    return qxl::FileHandle(file);
}

}

qxl::PathKind qxl::KindOfPath(const QString& path)
{
    struct stat info;
    if (path.isEmpty() || stat(path.toLocal8Bit().constData(), &info) != 0)
        return PathKind::Missing;
    return KindOfStat(info);
}

qxl::FileStream::~FileStream()
{
    if (file)
        fclose(file);
}

qxl::FileHandle qxl::FileStream::Fopen(const QString& path, OpenMode mode)
{
    const char* cmode = nullptr;
    switch (mode) {
    case Read: cmode = "rb"; break;
    case Write: cmode = "wb"; break;
    case ReadWrite: cmode = "r+b"; break;
    case ReadWriteNew: cmode = "w+b"; break;
    case ReadText: cmode = "r"; break;
    case WriteText: cmode = "w"; break;
    case ReadWriteText: cmode = "r+"; break;
    case ReadWriteNewText: cmode = "w+"; break;
    }
    if (!cmode)
        throw RuntimeError(ExceptionText("Invalid file mode"));
    if (cmode[0] == 'r')
        return OpenExisting(path.toLocal8Bit(), cmode, mode == ReadWrite || mode == ReadWriteText);
    return FileHandle(fopen(path.toLocal8Bit().constData(), cmode));
}

bool qxl::FileStream::open(const QString& path, OpenMode mode)
{
    close();
    file = Fopen(path, mode).release();
    writing = file && mode != Read && mode != ReadText;
    return file != nullptr;
}

void qxl::FileStream::close()
{
    if (!file)
        return;
    FILE* closing = file;
    const bool check = writing;
    // Cleared before anything can throw, so that neither the destructor nor a second close()
    // touches the same FILE again.
    file = nullptr;
    writing = false;
    // fflush first: fclose may drop what it could not write without saying so.
    const bool written = !check || (fflush(closing) == 0 && !ferror(closing));
    const bool closed = fclose(closing) == 0;
    if (check && !(written && closed))
        ThrowWriteError();
}

size_t qxl::FileStream::read(void* buffer, size_t size, size_t count)
{
    return file ? fread(buffer, size, count, file) : 0;
}

size_t qxl::FileStream::write(const void* buffer, size_t size, size_t count)
{
    return file ? fwrite(buffer, size, count, file) : 0;
}

long qxl::FileStream::tell()
{
    return file ? ftell(file) : 0;
}

long qxl::FileStream::size()
{
    if (!file)
        return 0;
    // The position is restored below, so asking for the size between two reads does not move the
    // stream.
    const long saved = ftell(file);
    fseek(file, 0, SEEK_END);
    const long end = ftell(file);
    fseek(file, saved, SEEK_SET);
    return end;
}

void qxl::FileStream::seek(long offset, int whence)
{
    if (file)
        fseek(file, offset, whence);
}

bool qxl::FileStream::eof()
{
    if (!file)
        return true;
    // Peeks one byte, because feof() turns true only after a read has already hit the end.
    const int ch = fgetc(file);
    if (ch == EOF)
        return true;
    ungetc(ch, file);
    return false;
}
