// Format: the printf-like text builder of the run-time library.
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace rtl {

namespace {

[[noreturn]] void formatError(const QString &format)
{
    throw EConvertError(QStringLiteral("El formato '%1' no es válido o no corresponde a sus argumentos").arg(format));
}

// Only true integer kinds pass; booleans, floating kinds and numeric text are refused, not
// converted. The d, u and x types and a * number all depend on this check.
bool isIntegerKind(const Variant &v)
{
    if (v.IsArray())
        return false;
    switch (v.BaseType()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
        return true;
    default:
        return false;
    }
}

// Width of the argument's own integer kind, for u and x.
int integerBits(const Variant &v)
{
    const uint16_t k = v.BaseType();
    return (k == varInt64 || k == varUInt64) ? 64 : 32;
}

} // namespace

// Copies literal text and expands each specifier of the form %[index:][-][width][.precision]type,
// with the type in either case. The arguments 7 and "ab" under "%3d|%-4s|" give "  7|ab  |". A bad
// type, a missing argument or an argument of the wrong kind throws through formatError, so no
// partial text is returned.
QString Format(const QString &format, std::initializer_list<Variant> argList)
{
    const std::vector<Variant> args(argList);
    const int len = int(format.size());
    QString out;
    size_t next = 0;
    // Fetches an argument with references followed, so the kind checks below see the value itself.
    // An index past the end is a format error.
    auto arg = [&](size_t index) -> const Variant & {
        if (index >= args.size())
            formatError(format);
        return args[index].Deref();
    };
    // Moves i only when it finds a number, and leaves value untouched when it returns false. A *
    // takes the next argument, so "%*d" consumes two: first the width, then the value.
    auto readNumber = [&](int &i, int &value) -> bool { // digits or *, false when neither
        if (i < len && format[i] == u'*') {
            const Variant &a = arg(next++);
            if (!isIntegerKind(a))
                formatError(format);
            const int64_t v = a.AsInt64();
            value = int(std::clamp<int64_t>(v, -1000000, 1000000));
            ++i;
            return true;
        }
        if (i < len && format[i].isDigit() && format[i].unicode() < 128) {
            int64_t v = 0;
            while (i < len && format[i].unicode() >= '0' && format[i].unicode() <= '9') {
                // Capping at every digit keeps a long run of digits from overflowing, while the
                // loop still consumes the whole run.
                v = std::min<int64_t>(v * 10 + (format[i].unicode() - '0'), 1000000);
                ++i;
            }
            value = int(v);
            return true;
        }
        return false;
    };

    int i = 0;
    while (i < len) {
        const QChar c = format[i];
        if (c != u'%') {
            out += c;
            ++i;
            continue;
        }
        ++i;
        if (i < len && format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int number = 0;
        bool leftAlign = false;
        int width = -1, precision = -1;
        bool haveNumber = readNumber(i, number);
        // Only the colon tells an index from a width. The index also moves the running position:
        // "%1:s %s" prints arguments 1 and 2.
        if (haveNumber && i < len && format[i] == u':') { // argument index
            next = size_t(std::max(number, 0));
            ++i;
            haveNumber = false;
        }
        // A number with no colon was already the width, so a minus sign is accepted only before
        // the width: "%-5d" works, while "%5-d" ends in the error for an unknown type.
        if (haveNumber) {
            width = number;
        } else {
            if (i < len && format[i] == u'-') {
                leftAlign = true;
                ++i;
            }
            if (readNumber(i, number))
                width = number;
        }
        if (i < len && format[i] == u'.') {
            ++i;
            // A lone dot means precision 0, whereas no dot leaves -1, which selects each type's
            // default.
            if (!readNumber(i, precision))
                precision = 0;
        }
        if (i >= len)
            formatError(format);
        const ushort type = format[i].toLower().unicode();
        ++i;
        const Variant &a = arg(next++);
        QString text;
        switch (type) {
        case 'd': {
            if (!isIntegerKind(a))
                formatError(format);
            QString digits;
            bool negative = false;
            // AsInt64 throws for values above the signed maximum, so this kind goes through its
            // text instead.
            if (a.BaseType() == varUInt64) {
                digits = a.AsString();
            } else {
                const int64_t v = a.AsInt64();
                negative = v < 0;
                // Negating in unsigned arithmetic also yields the magnitude of the lowest int64_t,
                // which has no positive signed counterpart.
                digits = QString::number(v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v));
            }
            // The sign is added after the zeros, so -5 under "%.3d" gives -005.
            if (precision > int(digits.size()))
                digits = digits.rightJustified(precision, QLatin1Char('0'));
            text = negative ? QLatin1Char('-') + digits : digits;
            break;
        }
        case 'u':
        case 'x': {
            if (!isIntegerKind(a))
                formatError(format);
            uint64_t v = a.BaseType() == varUInt64 ? a.AsString().toULongLong() : uint64_t(a.AsInt64());
            // Sign extension is cut back to 32 bits: -1 held as varInteger prints FFFFFFFF under
            // x, but as varInt64 it prints sixteen F digits.
            if (integerBits(a) == 32)
                v &= 0xFFFFFFFFu;
            text = type == 'u' ? QString::number(v) : QString::number(v, 16).toUpper();
            if (precision > int(text.size()))
                text = text.rightJustified(precision, QLatin1Char('0'));
            break;
        }
        case 's':
            if (a.IsArray())
                formatError(format);
            text = VarToStr(a);
            // For text the precision is a maximum length: "%.3s" turns "abcdef" into "abc".
            if (precision >= 0 && precision < text.size())
                text.truncate(precision);
            break;
        case 'f':
        case 'n':
        case 'e':
        case 'g': {
            if (a.IsArray() || !(a.IsNumeric() || a.BaseType() == varDate))
                formatError(format);
            const Extended v = a.AsDouble();
            // The specifier's precision goes to a different parameter by type: the last one for f
            // and n, with 2 as default, and the one before it for e and g, with 15.
            if (type == 'f')
                text = FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision);
            else if (type == 'n')
                text = FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision);
            else if (type == 'e')
                text = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3);
            else
                text = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 0);
            break;
        }
        default:
            formatError(format);
        }
        // Width only pads with spaces; longer text is kept whole.
        if (width > int(text.size()))
            text = leftAlign ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}

} // namespace rtl
