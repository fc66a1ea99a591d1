/*
 * Gives data-layer failures their class names for what(), one translation context for their
 * messages, and the throws that readers and writers share.
 */
#include "errors.h"

#include <QCoreApplication>

const char* qxl::RuntimeError::what() const noexcept
{
    return "qxl::RuntimeError";
}

const char* qxl::IOError::what() const noexcept
{
    return "qxl::IOError";
}

const char* qxl::FormatError::what() const noexcept
{
    return "qxl::FormatError";
}

QString qxl::ExceptionText(const char* text)
{
    return QCoreApplication::translate("qxl::Exception", text);
}

void qxl::ThrowReadPastEnd()
{
    throw EndOfDataError(ExceptionText("Read past end of stream"));
}

void qxl::ThrowWriteError()
{
    throw IOError(ExceptionText("Error writing to stream"));
}

QString qxl::ErrorText(const std::exception& error)
{
    // The cast also matches derived classes such as IOError, whose what() would give only a class
    // name.
    if (auto* runtime = dynamic_cast<const RuntimeError*>(&error))
        return runtime->message;
    return QString::fromLocal8Bit(error.what());
}
