#include "platform/data/AnsiText.h"

namespace data {

namespace {

// Windows-1252 positions 0x80..0x9F; the five positions the code page leaves free map to the
// control character of the same number, as the system's conversion does.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char encodeOne(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray ToAnsi(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *p = out.data();
    const char16_t *s = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // One character outside the code page: one '?'.
            *p++ = '?';
            ++i;
            continue;
        }
        *p++ = c < 0x80 ? char(c) : encodeOne(c);
    }
    out.truncate(p - out.data());
    return out;
}

QString FromAnsi(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    const unsigned char *s = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char c = s[i];
        p[i] = (c >= 0x80 && c < 0xA0) ? kHigh[c - 0x80] : char16_t(c);
    }
    return out;
}

QString AnsiRoundTrip(QStringView text, int size)
{
    QByteArray bytes = ToAnsi(text);
    if (size > 0 && bytes.size() > size)
        bytes.truncate(size);
    return FromAnsi(bytes);
}

} // namespace data
