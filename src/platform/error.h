#pragma once
// Runtime-style errors: a number and a description, thrown as an exception
// and caught where the operation is abandoned.
#include <QString>
#include <exception>
#include <string>

namespace platform {

enum ErrorNumber : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrOutOfMemory = 7,
    ErrSubscript = 9,
    ErrDivisionByZero = 11,
    ErrTypeMismatch = 13,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrDeviceIO = 57,
    ErrFileExists = 58,
    ErrDiskFull = 61,
    ErrPermissionDenied = 70,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrInvalidProperty = 380,
};

// The standard description of an error number ("Overflow", "Type mismatch", ...).
QString ErrorDescription(int number);

struct Error : std::exception {
    int number;
    QString description;
    explicit Error(int n, const QString& d = QString());
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

[[noreturn]] void Raise(int number, const QString& description = QString());

} // namespace platform
