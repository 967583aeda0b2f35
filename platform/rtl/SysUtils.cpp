// Provisional: a first cut of the conversions the other layers need while the full pattern
// languages are written.
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace rtl {

QString Trim(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32) ++b;
    while (e > b && s[e - 1].unicode() <= 32) --e;
    return s.mid(b, e - b);
}

QString UpperCase(const QString &s)
{
    QString r = s;
    for (QChar &c : r)
        if (c.unicode() >= 'a' && c.unicode() <= 'z') c = QChar(c.unicode() - 32);
    return r;
}

QString IntToStr(int64_t v) { return QString::number(v); }

QString FloatToStr(Extended v)
{
    QString s = QString::number(double(v), 'g', 15);
    return s.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
}

QString CurrToStr(double v) { return FloatToStr(v); }

bool TryStrToFloat(const QString &text, double &value)
{
    QString t = Trim(text);
    if (t.isEmpty()) return false;
    t.replace(FormatSettings().DecimalSeparator, QLatin1Char('.'));
    bool ok = false;
    value = t.toDouble(&ok);
    return ok;
}

bool TryStrToFloat(const QString &text, Extended &value)
{
    double d;
    if (!TryStrToFloat(text, d)) return false;
    value = d;
    return true;
}

bool TryStrToInt64(const QString &text, int64_t &value)
{
    bool ok = false;
    value = Trim(text).toLongLong(&ok);
    return ok;
}

bool TryStrToInt(const QString &text, int &value)
{
    bool ok = false;
    value = Trim(text).toInt(&ok);
    return ok;
}

QString DateTimeToStr(TDateTime v)
{
    Word y, m, d, h, n, s, z;
    DecodeDate(v, y, m, d);
    DecodeTime(v, h, n, s, z);
    QString r = QStringLiteral("%1/%2/%3").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(y, 4, 10, QLatin1Char('0'));
    if (h || n || s || z)
        r += QStringLiteral(" %1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(n, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
    return r;
}

bool TryStrToDateTime(const QString &text, TDateTime &value)
{
    const QStringList parts = Trim(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;
    const QStringList d = parts[0].split(FormatSettings().DateSeparator);
    if (d.size() != 3) return false;
    bool ok1, ok2, ok3;
    int dd = d[0].toInt(&ok1), mm = d[1].toInt(&ok2), yy = d[2].toInt(&ok3);
    if (!ok1 || !ok2 || !ok3) return false;
    if (!TryEncodeDate(Word(yy), Word(mm), Word(dd), value)) return false;
    if (parts.size() > 1) {
        const QStringList t = parts[1].split(FormatSettings().TimeSeparator);
        int h = t.value(0).toInt(), n = t.value(1).toInt(), s = t.value(2).toInt();
        TDateTime tm;
        if (!TryEncodeTime(Word(h), Word(n), Word(s), 0, tm)) return false;
        value = ComposeDateTime(value, tm);
    }
    return true;
}

} // namespace rtl
