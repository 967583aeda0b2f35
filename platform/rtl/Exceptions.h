#pragma once

#include "platform/rtl/RtlExport.h"

#include <QString>
#include <exception>

namespace rtl {

// Root of every error the system raises on purpose. The message is what the user sees.
class RTL_API Exception : public std::exception
{
public:
    explicit Exception(QString message);
    ~Exception() override;

    const QString &Message() const { return m_message; }
    void SetMessage(const QString &message);
    const char *what() const noexcept override;

private:
    QString m_message;
    QByteArray m_utf8;
};

// Bad text, date or number given to a conversion routine.
class RTL_API EConvertError : public Exception { using Exception::Exception; };
// Variant errors. The conversion error: a variant that cannot take the asked kind (Null into a
// number, letters into a date...). The index error: outside an array's bounds, or no array.
class RTL_API EVariantError : public Exception { using Exception::Exception; };
class RTL_API EVariantTypeCastError : public EVariantError { using EVariantError::EVariantError; };
class RTL_API EVariantOverflowError : public EVariantError { using EVariantError::EVariantError; };
class RTL_API EVariantBadIndexError : public EVariantError { using EVariantError::EVariantError; };
// Raised by the data access layers with the database's own message; SqlState() is the
// server's five-character error code when it gave one (PostgreSQL), else empty.
class RTL_API EDatabaseError : public Exception
{
public:
    explicit EDatabaseError(QString message, QString sqlState = QString());
    const QString &SqlState() const { return m_sqlState; }
private:
    QString m_sqlState;
};
// File input/output; Code() is the operating system's error number, when known.
class RTL_API EInOutError : public Exception
{
public:
    EInOutError(QString message, int code = 0);
    int Code() const { return m_code; }
private:
    int m_code;
};
// Position outside a list.
class RTL_API EListError : public Exception { using Exception::Exception; };
// Floating-point division by zero, and the invalid operation 0/0.
class RTL_API EZeroDivide : public Exception { using Exception::Exception; };
class RTL_API EInvalidOp : public Exception { using Exception::Exception; };
// A silent abort: handlers stop without any message.
class RTL_API EAbort : public Exception { using Exception::Exception; };

// Raises the silent abort.
[[noreturn]] RTL_API void Abort();

} // namespace rtl
