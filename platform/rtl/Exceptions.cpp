/*
 * Keeps each error message both as QString and as UTF-8 bytes, updated together, so that what()
 * has nothing to convert.
 */
#include "platform/rtl/Exceptions.h"

namespace rtl {

// m_utf8 converts m_message, which must stay declared first, because the parameter is already
// moved from.
Exception::Exception(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

Exception::~Exception() = default;

void Exception::SetMessage(const QString &message)
{
    m_message = message;
    m_utf8 = m_message.toUtf8();
}

const char *Exception::what() const noexcept
{
    return m_utf8.constData();
}

EDatabaseError::EDatabaseError(QString message, QString sqlState)
    : Exception(std::move(message)), m_sqlState(std::move(sqlState))
{
}

EInOutError::EInOutError(QString message, int code) : Exception(std::move(message)), m_code(code) {}

void Abort()
{
    throw EAbort(QStringLiteral("Operación cancelada"));
}

} // namespace rtl
