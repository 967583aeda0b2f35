/*
 * Converts text between Unicode and single-byte Windows-1252 with one 32-entry table, which
 * decoding indexes directly and encoding searches from the start. Both functions work unit by unit
 * and share no other state.
 */
#include "platform/rtl/Windows1252.h"

namespace rtl {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of the page equals Latin-1.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

QString Windows1252ToQString(const QByteArray &bytes)
{
    QString r(bytes.size(), Qt::Uninitialized);
    QChar *out = r.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        // Byte 0x80 reads kHigh[0] and gives U+20AC; byte 0xE9 lies outside the range and becomes
        // U+00E9 unchanged.
        out[i] = (b >= 0x80 && b <= 0x9F) ? QChar(kHigh[b - 0x80]) : QChar(char16_t(b));
    }
    return r;
}

QByteArray QStringToWindows1252(const QString &text)
{
    QByteArray r;
    r.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char b = '?';
        // 0x80..0x9F is left out here, so U+0081 is found in the table at index 1, while U+0080 is
        // not there and stays '?'.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character, one '?'
        } else {
            for (int k = 0; k < 32; ++k)
                if (kHigh[k] == c) {
                    b = char(0x80 + k);
                    break;
                }
        }
        r += b;
    }
    return r;
}

} // namespace rtl
