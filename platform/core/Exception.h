#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace pramix {

// Base of every error the runtime and the module raise. The message is the text shown to the
// user; what() gives it in UTF-8 for logs and test output. The hook that reports unhandled
// errors tells the kinds apart by class, so each kind below is its own class.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text or value that cannot be converted (numbers, dates, format arguments).
class ConversionError : public Exception
{
public:
    using Exception::Exception;
};

// A bad directive or argument of Format(); a conversion error, as on the original runtime.
class FormatError : public ConversionError
{
public:
    using ConversionError::ConversionError;
};

// Invalid operation on a variant (array index out of bounds, comparing arrays).
class VariantError : public Exception
{
public:
    using Exception::Exception;
};

// A variant whose value cannot be turned into the kind asked for.
class VariantConversionError : public VariantError
{
public:
    using VariantError::VariantError;
};

class DatabaseError : public Exception
{
public:
    using Exception::Exception;
};

// A file operation that failed; errorCode is the system's errno (0 when unknown).
class InOutError : public Exception
{
public:
    explicit InOutError(const QString &message, int errorCode = 0)
        : Exception(message), m_errorCode(errorCode)
    {
    }
    int errorCode() const noexcept { return m_errorCode; }

private:
    int m_errorCode;
};

// An index outside a list's bounds.
class ListIndexError : public Exception
{
public:
    using Exception::Exception;
};

class OutOfMemoryError : public Exception
{
public:
    OutOfMemoryError() : Exception(QStringLiteral("Out of memory")) {}
    explicit OutOfMemoryError(const QString &message) : Exception(message) {}
};

// Out of system resources; a kind of out-of-memory error, so handlers that catch the latter
// also see it, while the error hook tests for this one first.
class OutOfResourcesError : public OutOfMemoryError
{
public:
    OutOfResourcesError() : OutOfMemoryError(QStringLiteral("Out of system resources")) {}
    explicit OutOfResourcesError(const QString &message) : OutOfMemoryError(message) {}
};

// The silent error: ends an operation without a message to the user.
class AbortError : public Exception
{
public:
    AbortError() : Exception(QStringLiteral("Operation aborted")) {}
    explicit AbortError(const QString &message) : Exception(message) {}
};

// Raises the silent error.
[[noreturn]] void Abort();

} // namespace pramix
