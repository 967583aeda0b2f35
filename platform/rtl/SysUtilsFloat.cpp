// Numbers as text and back: decimal digits of an Extended, FormatFloat, FloatToStr(F),
// CurrToStr, StrToFloat, and the rounding routines.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

namespace rtl {

namespace {

// Upper limit on significant digits throughout this code. The power table below is indexed by a
// precision clamped to 1..18 and must keep one entry per power up to this limit; TFloatRec::Digits
// has room for 20 digits and the terminator.
constexpr int kMaxDigits = 18;
constexpr Extended kPowersOfTen[] = {1e0L, 1e1L, 1e2L, 1e3L, 1e4L, 1e5L, 1e6L, 1e7L, 1e8L, 1e9L,
                                     1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L};

// The first 18 significant digits of v (> 0, finite), correctly rounded, and the decimal
// exponent so that v = 0.digits x 10^exp10. glibc prints long doubles exactly; the radix
// character depends on the C locale, so only the digits are taken from the text.
void exactDigits(Extended v, char digits[kMaxDigits + 1], int &exp10)
{
    char buf[64];
    // The form is one digit, the radix character, then 17 more digits, so 1234.5 prints as
    // 1.23450000000000000e+03. The record puts the point before the first digit instead, hence the
    // + 1 below: digits 12345 with exponent 4, meaning 0.12345 x 10^4.
    std::snprintf(buf, sizeof buf, "%.*Le", kMaxDigits - 1, v);
    int n = 0;
    const char *p = buf;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9' && n < kMaxDigits)
            digits[n++] = *p;
    while (n < kMaxDigits)
        digits[n++] = '0';
    digits[n] = 0;
    exp10 = (*p ? std::atoi(p + 1) : 0) + 1;
}

locale_t cLocale()
{
    // Created on the first call and kept for the life of the process. TryStrToFloat parses under
    // it so that '.' is the radix character whatever locale the program has set.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

// ASCII digits only, unlike QChar::isDigit, which takes digits of other scripts too. TryStrToFloat
// narrows accepted characters to char and relies on this.
bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

// Positions count from the first significant digit and may be negative, which yields the zeros
// between the point and that digit. For 0.05 (Digits 5, Exponent -1) the range -1..1 gives "05".
QString digitsText(const TFloatRec &rec, int from, int to) // digits [from, to), '0' beyond the end
{
    QString r;
    int len = int(std::strlen(rec.Digits));
    for (int i = from; i < to; ++i)
        r += QLatin1Char(i >= 0 && i < len ? rec.Digits[i] : '0');
    return r;
}

QString exponentText(int exponent, int minDigits, bool plus)
{
    QString r;
    if (exponent < 0)
        r += QLatin1Char('-');
    else if (plus)
        r += QLatin1Char('+');
    // The minimum width is clamped to 1..4, so a request for 0 digits still writes one; a longer
    // exponent is written in full.
    r += QString::number(std::abs(exponent)).rightJustified(std::clamp(minDigits, 1, 4), QLatin1Char('0'));
    return r;
}

QString specialText(const TFloatRec &rec)
{
    if (rec.Exponent == kFloatNan)
        return QStringLiteral("NAN");
    return rec.Negative ? QStringLiteral("-INF") : QStringLiteral("INF");
}

bool isSpecial(const TFloatRec &rec) { return rec.Exponent == kFloatInf || rec.Exponent == kFloatNan; }

// With 15 digits of precision, 0.0001 (Exponent -3) stays fixed, 0.00001 (Exponent -4) becomes
// 1E-5, and 10^15 (Exponent 16) becomes 1E15. The scientific exponent is one less than the
// record's because one digit moves ahead of the point.
QString generalText(const TFloatRec &rec, int precision, int digits, const TFormatSettings &fs)
{
    if (isSpecial(rec))
        return specialText(rec);
    if (rec.Digits[0] == 0)
        return QStringLiteral("0");
    QString r = rec.Negative ? QStringLiteral("-") : QString();
    const int len = int(std::strlen(rec.Digits));
    const int e = rec.Exponent;
    if (e > precision || e < -3) {
        r += QLatin1Char(rec.Digits[0]);
        if (len > 1) {
            r += fs.DecimalSeparator;
            r += digitsText(rec, 1, len);
        }
        r += QLatin1Char('E');
        r += exponentText(e - 1, digits, false);
    } else if (e <= 0) {
        r += QLatin1Char('0');
        r += fs.DecimalSeparator;
        r += QString(-e, QLatin1Char('0'));
        r += digitsText(rec, 0, len);
    } else {
        // Trailing zeros are not stored in the record, so digitsText puts them back: 1200 is held
        // as digits 12 with Exponent 4 and reads "12" plus two filled zeros.
        r += digitsText(rec, 0, e);
        if (len > e) {
            r += fs.DecimalSeparator;
            r += digitsText(rec, e, len);
        }
    }
    return r;
}

QString exponentFormText(const TFloatRec &rec, int precision, int digits, const TFormatSettings &fs)
{
    if (isSpecial(rec))
        return specialText(rec);
    QString r = rec.Negative ? QStringLiteral("-") : QString();
    // Zero has no stored digits and Exponent 0; without this case the first character would be the
    // terminator and the exponent would read -1.
    const bool zero = rec.Digits[0] == 0;
    r += zero ? QStringLiteral("0") : QString(QLatin1Char(rec.Digits[0]));
    if (precision > 1) {
        r += fs.DecimalSeparator;
        r += digitsText(rec, 1, precision);
    }
    r += QLatin1Char('E');
    r += exponentText(zero ? 0 : rec.Exponent - 1, digits, true);
    return r;
}

QString fixedText(const TFloatRec &rec, int digits, bool grouped, const TFormatSettings &fs)
{
    QString r = rec.Negative ? QStringLiteral("-") : QString();
    const int e = rec.Exponent;
    if (e <= 0) {
        r += QLatin1Char('0');
    } else {
        const QString whole = digitsText(rec, 0, e);
        for (int i = 0; i < whole.size(); ++i) {
            r += whole[i];
            // Separators are placed by the number of digits still to come, so groups line up from
            // the right: in 1234567 they follow the 1 (six left) and the 4 (three left).
            const int left = int(whole.size()) - i - 1;
            if (grouped && left > 0 && left % 3 == 0)
                r += fs.ThousandSeparator;
        }
    }
    if (digits > 0) {
        r += fs.DecimalSeparator;
        r += digitsText(rec, e, e + digits);
    }
    return r;
}

// What a section of a FormatFloat pattern asks for.
struct Section
{
    int start = 0;
    int decimalIndex = -1;  // placeholders before the first '.'
    int digitCount = 0;     // '0' and '#' placeholders
    int firstDigit = 0;     // integer positions from the first '0' to the point
    int lastDigit = 0;      // minus the decimal positions up to the last '0'
    bool thousands = false;
    bool scientific = false;
};

// Position just past a quoted literal that opens at i (or the end of the pattern).
int skipQuoted(const QString &f, int i)
{
    // Only the same quote character closes the literal, so the other kind is plain text inside it.
    // There is no escape, and an unclosed literal runs to the end of the pattern, across any ';'.
    const QChar q = f[i];
    ++i;
    while (i < f.size() && f[i] != q)
        ++i;
    return i < f.size() ? i + 1 : i;
}

// Start of section `index` (0..2), or -1 when the pattern has fewer sections.
int sectionStart(const QString &f, int index)
{
    // Semicolons inside quotes do not split sections. In 0;(0) section 1 starts at index 2; a
    // pattern ending in ';' gives a start equal to its length, which sectionEmpty reports as
    // empty.
    int section = 0;
    int i = 0;
    const int len = int(f.size());
    while (section < index && i < len) {
        const QChar c = f[i];
        if (c == u';') {
            ++section;
            ++i;
        } else if (c == u'"' || c == u'\'') {
            i = skipQuoted(f, i);
        } else {
            ++i;
        }
    }
    return section == index ? i : -1;
}

bool sectionEmpty(const QString &f, int start)
{
    return start < 0 || start >= f.size() || f[start] == u';';
}

// Measures one section before anything is written, because rounding and digit placement depend on
// totals. For #,##0.00 it finds six placeholders, decimalIndex 4, firstDigit 1 and lastDigit -2.
// It must treat quotes and exponents just as applySection does, or the counts and the output drift
// apart.
Section scanSection(const QString &f, int start)
{
    Section s;
    s.start = start;
    // Larger than the placeholder count of ordinary patterns, so a section without '0' ends up
    // with firstDigit 0 and forces no leading zero.
    int first = 32767;
    int last = 0;
    const int len = int(f.size());
    int i = start;
    while (i < len && f[i] != u';') {
        switch (f[i].unicode()) {
        case ',':
            s.thousands = true;
            ++i;
            break;
        case '.':
            // The first point fixes the position; later ones are skipped here and in applySection.
            if (s.decimalIndex < 0)
                s.decimalIndex = s.digitCount;
            ++i;
            break;
        case '"':
        case '\'':
            i = skipQuoted(f, i);
            break;
        case 'e':
        case 'E':
            ++i;
            // Only an E with a sign makes the section scientific. The zeros after it set the
            // exponent width and are consumed here so they don't count as digit placeholders.
            if (i < len && (f[i] == u'+' || f[i] == u'-')) {
                s.scientific = true;
                ++i;
                while (i < len && f[i] == u'0')
                    ++i;
            }
            break;
        case '#':
            ++s.digitCount;
            ++i;
            break;
        case '0':
            first = std::min(first, s.digitCount);
            ++s.digitCount;
            last = s.digitCount;
            ++i;
            break;
        default:
            ++i;
            break;
        }
    }
    if (s.decimalIndex < 0)
        s.decimalIndex = s.digitCount;
    s.lastDigit = std::min(s.decimalIndex - last, 0);
    s.firstDigit = std::max(s.decimalIndex - first, 0);
    return s;
}

// Writes the section with the digits of rec.
QString applySection(const QString &f, const Section &s, const TFloatRec &rec, bool sign,
                     const TFormatSettings &fs)
{
    QString out;
    // The sign goes ahead of the whole section, literals included: -5 under '$'0 gives -$5.
    if (sign)
        out += QLatin1Char('-');
    int digitPlace, digitDelta, exponent = 0;
    if (s.scientific) {
        digitPlace = s.decimalIndex;
        digitDelta = 0;
        // The mantissa shows decimalIndex digits before the point, and the exponent makes up the
        // difference. With 0.00E+00, 1234 is rounded to digits 123 with Exponent 4 and
        // decimalIndex 1, giving 1.23E+03.
        exponent = rec.Digits[0] ? rec.Exponent - s.decimalIndex : 0;
    } else {
        // digitDelta compares the value's whole digits with the placeholders before the point:
        // above zero, digits must be squeezed in ahead of the first placeholder; below zero,
        // placeholders come before the first significant digit. digitPlace counts the whole digits
        // still to write and turns negative among the decimals.
        digitDelta = rec.Exponent - s.decimalIndex;
        digitPlace = digitDelta > 0 ? rec.Exponent : s.decimalIndex;
    }
    int next = 0;
    auto writeDigit = [&](char d) {
        // The separator is written together with the first decimal, not at the '.' of the pattern,
        // so 2 under 0.## gives "2" with no dangling separator.
        if (digitPlace == 0) {
            out += fs.DecimalSeparator;
            out += QLatin1Char(d);
            --digitPlace;
        } else {
            out += QLatin1Char(d);
            --digitPlace;
            // The test above 1 keeps separators away from the point and out of the decimals, where
            // digitPlace is zero or negative. 1234.5 under #,##0.00 gets its one separator when
            // digitPlace drops from 4 to 3.
            if (s.thousands && digitPlace > 1 && digitPlace % 3 == 0)
                out += fs.ThousandSeparator;
        }
    };
    // Returns 0 at the terminator without moving on, so it can be called again after the digits
    // run out.
    auto takeDigit = [&]() -> char { return rec.Digits[next] ? rec.Digits[next++] : 0; };
    auto placeholder = [&]() {
        // For 0.5 under #,##0.00 digitDelta starts at -4 and digitPlace at 4: three '#' write
        // nothing, then the '0' at place 1 equals firstDigit and writes the leading zero.
        if (digitDelta < 0) {
            ++digitDelta;
            if (digitPlace <= s.firstDigit)
                writeDigit('0');
            else
                --digitPlace;
            return;
        }
        // The first placeholder also writes all surplus whole digits, so none is lost: 12345 under
        // a single 0 has digitDelta 4 and writes four digits here and the fifth below.
        for (; digitDelta > 0; --digitDelta) {
            const char d = takeDigit();
            writeDigit(d ? d : '0');
        }
        const char d = takeDigit();
        if (d)
            writeDigit(d);
        else if (digitPlace <= s.lastDigit)
            --digitPlace;
        else
            writeDigit('0');
    };

    const int len = int(f.size());
    int i = s.start;
    while (i < len && f[i] != u';') {
        const QChar c = f[i];
        switch (c.unicode()) {
        case '0':
        case '#':
            placeholder();
            ++i;
            break;
        case '.':
        case ',':
            ++i;
            break;
        case '"':
        case '\'': {
            const int end = skipQuoted(f, i);
            // The closing quote is left out only if there is one. A lone quote ending the pattern
            // is its own last character, which the end > i + 1 test keeps from being taken for a
            // closing one.
            const int textEnd = (end > i + 1 && end <= len && f[end - 1] == c) ? end - 1 : end;
            out += f.mid(i + 1, textEnd - i - 1);
            i = end;
            break;
        }
        case 'e':
        case 'E':
            if (i + 1 < len && (f[i + 1] == u'+' || f[i + 1] == u'-')) {
                const bool plus = f[i + 1] == u'+';
                i += 2;
                int zeros = 0;
                while (i < len && f[i] == u'0') {
                    ++zeros;
                    ++i;
                }
                out += c;
                out += exponentText(exponent, zeros, plus);
            } else {
                out += c;
                ++i;
            }
            break;
        default:
            out += c;
            ++i;
            break;
        }
    }
    return out;
}

} // namespace

// Rounds the 18 digits from exactDigits, so a half is judged on those digits: the double nearest
// 2.675 reads 2.67499999999999982 and gives 2.67 at two decimals. The early returns leave zero as
// the fresh record, without digits or sign.
void FloatToDecimal(TFloatRec &rec, Extended value, int precision, int decimals)
{
    rec = TFloatRec();
    if (std::isnan(value)) {
        rec.Exponent = kFloatNan;
        std::snprintf(rec.Digits, sizeof rec.Digits, "NAN");
        return;
    }
    if (std::isinf(value)) {
        rec.Exponent = kFloatInf;
        rec.Negative = value < 0;
        std::snprintf(rec.Digits, sizeof rec.Digits, "INF");
        return;
    }
    if (value == 0)
        return;
    char d[kMaxDigits + 1];
    int e;
    exactDigits(std::fabs(value), d, e);
    precision = std::clamp(precision, 1, kMaxDigits);
    // Significant digits that fit before the cut at `decimals`. 0.0004 has exponent -3, so two
    // decimals leave -1 and the value is below half a unit. A result of 0 goes on, as the first
    // digit may still round up.
    const long long keepAll = (long long)e + std::clamp(decimals, -100000, 100000);
    if (keepAll < 0)
        return; // rounds to zero
    int keep = int(std::min<long long>(precision, keepAll));
    if (keep < kMaxDigits && d[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && d[i] == '9') {
            d[i] = '0';
            --i;
        }
        // Also reached with keep 0: 0.005 at two decimals has exponent -2 and first digit 5, and
        // becomes digit 1 with exponent -1, that is 0.01. With 9.996 the nines carry to digit 1
        // and exponent 2, that is 10.
        if (i < 0) { // carried past the first digit: 0.999.. becomes 1
            d[0] = '1';
            keep = 1;
            ++e;
        } else {
            ++d[i];
        }
    }
    while (keep > 0 && d[keep - 1] == '0')
        --keep;
    if (keep == 0)
        return;
    std::memcpy(rec.Digits, d, size_t(keep));
    rec.Digits[keep] = 0;
    rec.Exponent = e;
    rec.Negative = value < 0;
}

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits, const TFormatSettings &fs)
{
    precision = std::clamp(precision, 1, kMaxDigits);
    TFloatRec rec;
    switch (format) {
    case ffExponent:
        // 9999 decimals lie beyond the smallest long double, so the precision alone limits the
        // digits; the general form uses the same value.
        FloatToDecimal(rec, value, precision, 9999);
        return exponentFormText(rec, precision, std::clamp(digits, 0, 4), fs);
    case ffFixed:
    case ffNumber:
        digits = std::clamp(digits, 0, kMaxDigits);
        FloatToDecimal(rec, value, precision, digits);
        if (isSpecial(rec))
            return specialText(rec);
        // 123456 at precision 3 has Exponent 6, so it is written as 1.23E5 rather than with zeros
        // standing in for lost digits.
        if (rec.Exponent > precision) { // too many whole digits for the precision
            FloatToDecimal(rec, value, precision, 9999);
            return generalText(rec, precision, 0, fs);
        }
        return fixedText(rec, digits, format == ffNumber, fs);
    // NaN and infinities fail the comparison below and reach generalText. The bound is at most
    // 10^18, so the cast to long long cannot overflow, and negative zero comes out as 0.
    case ffGeneral:
    default:
        // A whole number with no more digits than the precision is its integer text; codes
        // and counts take this road for every row they are shown on.
        if (precision <= 18 && std::fabs(value) < kPowersOfTen[precision] && value == std::trunc(value))
            return QString::number((long long)value);
        FloatToDecimal(rec, value, precision, 9999);
        return generalText(rec, precision, std::clamp(digits, 0, 4), fs);
    }
}

QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits)
{
    return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStr(Extended value, const TFormatSettings &fs)
{
    return FloatToStrF(value, ffGeneral, 15, 0, fs);
}

QString FloatToStr(Extended value)
{
    return FloatToStr(value, FormatSettings());
}

QString FormatFloat(const QString &format, Extended value, const TFormatSettings &fs)
{
    if (!std::isfinite(value))
        return FloatToStr(value, fs);
    // Picks the section by the unrounded value; NaN and infinities have already left.
    const int want = value > 0 ? 0 : (value < 0 ? 1 : 2);
    int start = want == 0 ? 0 : sectionStart(format, want);
    bool sign = false;
    // A missing or empty section falls back to the first one. The minus is then added for a
    // negative value, whereas a negative section of its own must draw any sign itself: -5 gives -5
    // under 0 but (5) under 0;(0).
    if (want != 0 && sectionEmpty(format, start)) {
        start = 0;
        sign = want == 1;
    }
    if (start == 0 && sectionEmpty(format, 0))
        return FloatToStr(value, fs);

    const Section s = scanSection(format, start);
    TFloatRec rec;
    if (s.scientific)
        FloatToDecimal(rec, value, s.digitCount, 9999);
    else
        FloatToDecimal(rec, value, kMaxDigits, s.digitCount - s.decimalIndex);
    // The zero section can be chosen only after rounding: -0.004 under 0.00;(0.00) has no digits
    // left and is formatted again as 0, giving 0.00. The second call has value 0, so it cannot
    // repeat.
    if (rec.Digits[0] == 0 && value != 0)
        return FormatFloat(format, 0.0L, fs); // shown as zero: written as zero is
    if (!s.scientific && rec.Exponent > kMaxDigits)
        return FloatToStr(value, fs);       // more whole digits than can be shown exactly
    return applySection(format, s, rec, sign && rec.Negative, fs);
}

QString FormatFloat(const QString &format, Extended value)
{
    return FormatFloat(format, value, FormatSettings());
}

QString CurrToStr(double value)
{
    // Scaled at extended precision, exact for every value of the currency range.
    const long double scaled = std::nearbyint((long double)value * 10000.0L);
    // Both ends shut out 2^63, so the cast to int64_t below stays in range; NaN and infinities are
    // caught by the first test.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9223372036854775808.0L)
        throw EConvertError(QStringLiteral("El valor %1 está fuera del rango de la moneda")
                                .arg(FloatToStr(value)));
    const int64_t units = int64_t(scaled);
    const uint64_t mag = units < 0 ? uint64_t(0) - uint64_t(units) : uint64_t(units);
    QString r = units < 0 ? QStringLiteral("-") : QString();
    r += QString::number(mag / 10000);
    // Padding restores the leading zeros of the fraction before trailing ones are cut: 1.05 is
    // 10500 units, the remainder 500 becomes 0500 and then 05.
    QString frac = QString::number(mag % 10000).rightJustified(4, QLatin1Char('0'));
    while (frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    if (!frac.isEmpty()) {
        r += FormatSettings().DecimalSeparator;
        r += frac;
    }
    return r;
}

// Checks the syntax itself and builds a plain ASCII copy with '.' as the point, so strtold_l never
// sees forms it would accept on its own, such as hexadecimal, INF or NAN. `value` is written only
// on success.
bool TryStrToFloat(const QString &text, Extended &value, const TFormatSettings &fs)
{
    const int len = int(text.size());
    int i = 0;
    while (i < len && text[i] == u' ')
        ++i;
    QByteArray ascii;
    if (i < len && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            ascii += '-';
        ++i;
    }
    int mantissaDigits = 0;
    while (i < len && isDigit(text[i])) {
        ascii += char(text[i].unicode());
        ++mantissaDigits;
        ++i;
    }
    if (i < len && text[i] == fs.DecimalSeparator) {
        ascii += '.';
        ++i;
        while (i < len && isDigit(text[i])) {
            ascii += char(text[i].unicode());
            ++mantissaDigits;
            ++i;
        }
    }
    // Digits on one side of the separator are enough: with '.' as separator, 5. and .5 pass, a
    // lone point does not.
    if (mantissaDigits == 0)
        return false;
    if (i < len && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        ascii += 'e';
        if (i < len && (text[i] == u'+' || text[i] == u'-')) {
            ascii += char(text[i].unicode());
            ++i;
        }
        // Leading zeros dropped; past six digits the value is out of range or zero anyway.
        QByteArray exp;
        bool anyDigit = false;
        while (i < len && isDigit(text[i])) {
            anyDigit = true;
            // Stops storing at seven digits, enough to tell that the exponent is too long; the
            // remaining digits are still consumed and checked.
            if (!(exp.isEmpty() && text[i] == u'0') && exp.size() < 7)
                exp += char(text[i].unicode());
            ++i;
        }
        if (!anyDigit)
            return false;
        if (exp.isEmpty())
            exp = "0";
        else if (exp.size() > 6)
            exp = "999999";
        ascii += exp;
    }
    while (i < len && text[i] == u' ')
        ++i;
    // Anything left over, such as a thousands separator, a tab or a second number, refuses the
    // whole text.
    if (i != len)
        return false;
    char *end = nullptr;
    const Extended v = strtold_l(ascii.constData(), &end, cLocale());
    // Overflow gives an infinity and is refused, while a value too small to represent is accepted
    // as zero or the nearest tiny number.
    if (!end || *end != 0 || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

bool TryStrToFloat(const QString &text, Extended &value)
{
    return TryStrToFloat(text, value, FormatSettings());
}

bool TryStrToFloat(const QString &text, double &value)
{
    Extended e;
    // The range is tested before narrowing, since converting a long double beyond the range of
    // double is undefined.
    if (!TryStrToFloat(text, e) || std::fabs(e) > Extended(std::numeric_limits<double>::max()))
        return false;
    value = double(e);
    return true;
}

Extended StrToFloat(const QString &text)
{
    Extended v;
    if (!TryStrToFloat(text, v))
        throw EConvertError(QStringLiteral("'%1' no es un valor numérico válido").arg(text));
    return v;
}

Extended StrToFloatDef(const QString &text, Extended def)
{
    Extended v;
    return TryStrToFloat(text, v) ? v : def;
}

namespace {

[[noreturn]] void invalidOp()
{
    throw EInvalidOp(QStringLiteral("Operación de coma flotante no válida"));
}

int64_t toInt64(Extended r)
{
    // Written as a negated range so that NaN fails too. The lower bound is included and the upper
    // excluded, as int64_t holds -2^63 but not 2^63.
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L))
        invalidOp();
    return int64_t(r);
}

} // namespace

int64_t Round(Extended value)
{
    if (!std::isfinite(value))
        invalidOp();
    // Works from the floor, so negative halves follow the same path: 2.5 stays at 2, 3.5 goes up
    // to 4, and -2.5 has the odd floor -3 and goes up to -2. The result does not depend on the
    // current rounding mode for halves.
    const Extended f = std::floor(value);
    const Extended diff = value - f;
    Extended r = f;
    if (diff > 0.5L || (diff == 0.5L && std::fmod(f, 2.0L) != 0))
        r = f + 1;
    return toInt64(r);
}

int64_t Trunc(Extended value)
{
    if (!std::isfinite(value))
        invalidOp();
    return toInt64(std::trunc(value));
}

Extended Frac(Extended value)
{
    // Truncation is toward zero, so -2.75 gives -0.75, and adding Int gives the value back. There
    // is no 64-bit limit here as in Trunc, because the result stays an Extended.
    return value - std::trunc(value);
}

Extended Int(Extended value)
{
    return std::trunc(value);
}

} // namespace rtl
