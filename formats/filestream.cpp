/*
 * Wraps a C file handle as a stream whose reads, writes and seeks go straight to the C library.
 * With no file held, reads and writes move nothing, sizes and positions are 0 and eof is true. A
 * writer has to end with close, since that is where late write failures are reported.
 */
#include "filestream.h"

#include "errors.h"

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
    // Reached when a number outside the enum was cast to OpenMode.
    if (!cmode)
        throw RuntimeError(ExceptionText("Invalid file mode"));
    return FileHandle(fopen(path.toLocal8Bit().constData(), cmode));
}

bool qxl::FileStream::open(const QString& path, OpenMode mode)
{
    close();
    file = Fopen(path, mode).release();
    // Set only after a successful open, and for the modes that can both read and write too.
    writing = file && mode != Read && mode != ReadText;
    return file != nullptr;
}

void qxl::FileStream::close()
{
    if (!file)
        return;
    // The members are cleared before anything can throw, so neither the destructor nor a second
    // close touches the handle again.
    FILE* closing = file;
    const bool check = writing;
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
    // The size is found by moving to the end, so the old position must be restored for the next
    // read or write.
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
    // feof turns true only after a read has failed, so one byte is read ahead and pushed back.
    const int ch = fgetc(file);
    if (ch == EOF)
        return true;
    ungetc(ch, file);
    return false;
}
