#pragma once

#include <QString>
#include <exception>

namespace qxl {

// Data-layer failures. The message is translated where it is thrown;
// what() only names the class so that nothing depends on its text.
class RuntimeError : public std::exception {
public:
    explicit RuntimeError(const QString& message) : message(message) { }
    ~RuntimeError() override = default;
    const char* what() const noexcept override;

    QString message;
};

class IOError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
    const char* what() const noexcept override;
};

// The data ended before the reader was done: an empty or cut-short file.
// Still an IOError to every caller, what() included.
class EndOfDataError : public IOError {
public:
    using IOError::IOError;
};

class FormatError : public RuntimeError {
public:
    using RuntimeError::RuntimeError;
    const char* what() const noexcept override;
};

// What a failure says to the user: a data-layer error's message, or what
// another exception says.
QString ErrorText(const std::exception& error);

// Translates an exception message in the one context all of them share.
QString ExceptionText(const char* text);

// The two stream failures every reader and writer shares.
[[noreturn]] void ThrowReadPastEnd();
[[noreturn]] void ThrowWriteError();

}
