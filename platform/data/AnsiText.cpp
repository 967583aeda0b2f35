#include "platform/data/AnsiText.h"

#include "platform/rtl/Windows1252.h"

namespace data {

QByteArray ToAnsi(QStringView text)
{
    return rtl::QStringToWindows1252(text);
}

QString FromAnsi(QByteArrayView bytes)
{
    return rtl::Windows1252ToQString(bytes);
}

QString AnsiRoundTrip(QStringView text, int size)
{
    QByteArray bytes = ToAnsi(text);
    if (size > 0 && bytes.size() > size)
        bytes.truncate(size);
    return FromAnsi(bytes);
}

} // namespace data
