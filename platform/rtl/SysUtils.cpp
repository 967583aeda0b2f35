// Text, integer and file-name routines of the run-time library.
#include "platform/rtl/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>

namespace rtl {

// --- Text ------------------------------------------------------------------------------------

QString Trim(const QString &s)
{
    // Narrows the range from both ends and copies once; b < e stops the scan on text made up
    // entirely of blanks, which gives an empty result.
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32)
        ++b;
    while (e > b && s[e - 1].unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

QString TrimLeft(const QString &s)
{
    qsizetype b = 0;
    while (b < s.size() && s[b].unicode() <= 32)
        ++b;
    return s.mid(b);
}

QString TrimRight(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && s[e - 1].unicode() <= 32)
        --e;
    return s.left(e);
}

QString UpperCase(const QString &s)
{
    QString r = s;
    // Changes just the 26 ASCII letters, so "é" stays as it is whatever the locale.
    for (QChar &c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(ushort(c.unicode() - 32));
    return r;
}

QString LowerCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(ushort(c.unicode() + 32));
    return r;
}

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

int CompareText(const QString &a, const QString &b)
{
    // Compares by UTF-16 code unit over the common length, not by language rules.
    const int n = int(std::min(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        ushort x = a[i].unicode(), y = b[i].unicode();
        // Folding goes to upper case, which affects order as well as equality: '_' (95) sorts
        // after every letter, since 'Z' is 90.
        if (x >= 'a' && x <= 'z') x -= 32;
        if (y >= 'a' && y <= 'z') y -= 32;
        if (x != y)
            return int(x) - int(y);
    }
    // With an equal common part the shorter text comes first: "ab" is before "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

QString QuotedStr(const QString &s)
{
    QString r = s;
    r.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + r + QLatin1Char('\'');
}

QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern, int flags)
{
    // An empty pattern would be found at the same position again and again, so the loop below
    // would never end.
    if (oldPattern.isEmpty())
        return s;
    const Qt::CaseSensitivity cs = (flags & rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString r;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = s.indexOf(oldPattern, from, cs);
        if (at < 0)
            break;
        // Copies the stretch between matches from the source, so new text is never searched again:
        // replacing "a" by "aa" in "aba" gives "aabaa".
        r += QStringView(s).mid(from, at - from);
        r += newPattern;
        from = at + oldPattern.size();
        if (!(flags & rfReplaceAll))
            break;
    }
    // Appends what follows the last match, or the whole text when there was none.
    r += QStringView(s).mid(from);
    return r;
}

// --- Integers --------------------------------------------------------------------------------

namespace {

// Reads an integer as the original run time's Val does: blanks, sign, decimal or hex digits,
// nothing after. Decimal must fit [minValue, maxValue]; hexadecimal may use the whole unsigned
// range of `bits` and wraps into it.
bool parseInteger(const QString &text, int bits, int64_t &value)
{
    const int len = int(text.size());
    int i = 0;
    while (i < len && text[i] == u' ')
        ++i;
    bool negative = false;
    // The sign comes before any hex prefix, so "-$10" is accepted and "$-10" is not.
    if (i < len && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < len && text[i] == u'$') {
        hex = true;
        ++i;
    } else if (i < len && (text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < len && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Rejects empty text, and a sign or prefix with no digits after it.
    if (i >= len)
        return false;
    // For 32 bits unsignedMax is 4294967295 and signedMax 2147483647. The 64-bit maximum is taken
    // separately because shifting a 64-bit value by 64 is undefined.
    const uint64_t unsignedMax = bits == 64 ? std::numeric_limits<uint64_t>::max() : (uint64_t(1) << bits) - 1;
    const uint64_t signedMax = unsignedMax >> 1;
    uint64_t acc = 0;
    for (; i < len; ++i) {
        const ushort c = text[i].unicode();
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        const uint64_t base = hex ? 16 : 10;
        // Tests before multiplying, so acc can't wrap. At 32 bits "4294967296" stops at its last
        // digit: acc is 429496729, while (4294967295 - 6) / 10 is 429496728.
        if (acc > (unsignedMax - uint64_t(d)) / base)
            return false;
        acc = acc * base + uint64_t(d);
    }
    if (hex) {
        // Two's complement within the type's width.
        uint64_t bitsValue = negative ? (uint64_t(0) - acc) & unsignedMax : acc;
        // At 64 bits the pattern converts directly. Narrower widths subtract 2^bits when the top
        // bit is set: $FFFFFFFF at 32 bits becomes 4294967295 - 4294967295 - 1 = -1.
        if (bits == 64)
            value = int64_t(bitsValue);
        else
            value = bitsValue > signedMax ? int64_t(bitsValue) - int64_t(unsignedMax) - 1 : int64_t(bitsValue);
        return true;
    }
    if (negative) {
        // The negative range reaches one further than the positive: at 32 bits "-2147483648" is
        // accepted and "2147483648" is not.
        if (acc > signedMax + 1)
            return false;
        // The magnitude 2^63 doesn't fit a positive int64_t, so the 64-bit minimum is named
        // directly instead of being negated.
        value = acc == signedMax + 1 ? (bits == 64 ? std::numeric_limits<int64_t>::min() : -int64_t(acc))
                                     : -int64_t(acc);
    } else {
        if (acc > signedMax)
            return false;
        value = int64_t(acc);
    }
    return true;
}

} // namespace

bool TryStrToInt64(const QString &text, int64_t &value)
{
    int64_t v;
    if (!parseInteger(text, 64, v))
        return false;
    // Written after a successful parse, so on failure the caller's variable keeps its value.
    value = v;
    return true;
}

bool TryStrToInt(const QString &text, int &value)
{
    int64_t v;
    if (!parseInteger(text, 32, v))
        return false;
    // The cast loses nothing, because parsing with 32 bits already kept v in the range of int.
    value = int(v);
    return true;
}

int StrToInt(const QString &text)
{
    int v;
    if (!TryStrToInt(text, v))
        throw EConvertError(QStringLiteral("'%1' no es un número entero válido").arg(text));
    return v;
}

int64_t StrToInt64(const QString &text)
{
    int64_t v;
    if (!TryStrToInt64(text, v))
        throw EConvertError(QStringLiteral("'%1' no es un número entero válido").arg(text));
    return v;
}

int StrToIntDef(const QString &text, int def)
{
    int v;
    // Covers text that doesn't parse as well as numbers out of range; no exception is raised.
    return TryStrToInt(text, v) ? v : def;
}

int64_t StrToInt64Def(const QString &text, int64_t def)
{
    int64_t v;
    return TryStrToInt64(text, v) ? v : def;
}

QString IntToStr(int64_t value)
{
    return QString::number(value);
}

QString IntToHex(int64_t value, int digits)
{
    // Negative values are shown as 64-bit two's complement, so -1 gives sixteen F's. The width
    // pads but doesn't cut: 255 with 4 digits is "00FF", with 1 digit "FF".
    return QString::number(uint64_t(value), 16).toUpper().rightJustified(std::clamp(digits, 0, 64), QLatin1Char('0'));
}

// --- File names ------------------------------------------------------------------------------

namespace {

bool isDelimiter(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Index of the last path delimiter, -1 when none.
qsizetype lastDelimiter(const QString &name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i)
        if (isDelimiter(name[i]))
            return i;
    return -1;
}

// Index of the extension's dot, -1 when the file name has none.
qsizetype extensionDot(const QString &name)
{
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        // Searching from the end finds the last dot, so "a.tar.gz" has the extension ".gz".
        // Meeting a delimiter first means the dot belongs to a folder, as in "v1.2/readme".
        if (name[i] == u'.')
            return i;
        if (isDelimiter(name[i]))
            return -1;
    }
    return -1;
}

} // namespace

QString ExtractFilePath(const QString &fileName)
{
    // Without a delimiter the index is -1, so left(0) gives an empty path; otherwise the + 1 keeps
    // the delimiter.
    return fileName.left(lastDelimiter(fileName) + 1);
}

QString ExtractFileDir(const QString &fileName)
{
    const qsizetype i = lastDelimiter(fileName);
    if (i < 0)
        return QString();
    // The root keeps its delimiter.
    return i == 0 ? fileName.left(1) : fileName.left(i);
}

QString ExtractFileName(const QString &fileName)
{
    // The same + 1 turns "not found" into mid(0), the whole name; a name ending in a delimiter
    // gives empty text.
    return fileName.mid(lastDelimiter(fileName) + 1);
}

QString ExtractFileExt(const QString &fileName)
{
    const qsizetype i = extensionDot(fileName);
    return i < 0 ? QString() : fileName.mid(i);
}

QString ChangeFileExt(const QString &fileName, const QString &ext)
{
    const qsizetype i = extensionDot(fileName);
    // ext is appended as given, so it must bring its own dot; an empty ext removes the extension.
    return (i < 0 ? fileName : fileName.left(i)) + ext;
}

QString IncludeTrailingPathDelimiter(const QString &path)
{
    if (path.isEmpty() || isDelimiter(path.back()))
        return path;
    return path + QChar(PathDelim);
}

QString ExcludeTrailingPathDelimiter(const QString &path)
{
    // The size check keeps "/" whole, since removing its delimiter would turn the root into an
    // empty path. At most one delimiter is removed.
    if (path.size() > 1 && isDelimiter(path.back()))
        return path.left(path.size() - 1);
    return path;
}

bool FileExists(const QString &fileName)
{
    // An empty name is answered without asking the file system.
    if (fileName.isEmpty())
        return false;
    const QFileInfo fi(fileName);
    return fi.exists() && !fi.isDir();
}

bool DirectoryExists(const QString &dir)
{
    if (dir.isEmpty())
        return false;
    return QFileInfo(dir).isDir();
}

bool ForceDirectories(const QString &dir)
{
    // A name of blanks alone is refused too, but the path handed on below is not trimmed.
    if (Trim(dir).isEmpty())
        return false;
    // mkpath also returns true when the folder already exists, so repeated calls succeed.
    return QDir().mkpath(dir);
}

} // namespace rtl
