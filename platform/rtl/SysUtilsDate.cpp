// Dates as text and back: FormatDateTime and the date, time and date-time readers.
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace rtl {

namespace {

// Folds only ASCII a to z, so accented and other letters pass through unchanged and cannot be
// mistaken for a format letter.
ushort upper(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 'a' && u <= 'z') ? ushort(u - 32) : u;
}

// True when the pattern at i starts with `what` (ASCII, letter case ignored).
bool startsWithNoCase(const QString &f, int i, const char *what)
{
    // Only the pattern side is folded, so `what` has to be given in capitals. A pattern that ends
    // before `what` does counts as a mismatch, which lets callers probe near the end without a
    // length check.
    for (int k = 0; what[k]; ++k) {
        if (i + k >= f.size() || upper(f[i + k]) != ushort(what[k]))
            return false;
    }
    return true;
}

// Pads with zeros but does not cut: number(7, 2) gives "07", while number(2024, 2) would still
// give "2024". Callers that want fewer digits reduce the value first.
QString number(int value, int digits)
{
    return QString::number(value).rightJustified(digits, QLatin1Char('0'));
}

// Walks a pattern once and appends the text for each token to m_out. Nested formats go through the
// same object, so they share the output and the decoded fields. The settings are held by reference
// and must outlive the writer.
class DateTimeWriter
{
public:
    DateTimeWriter(TDateTime value, const TFormatSettings &fs) : m_value(value), m_fs(fs) {}

    void append(const QString &format);
    QString result() const { return m_out; }

private:
    // Has to run before m_year, m_month or m_day is read, because they stay 0 until then. The flag
    // limits the decoding to once per writer, however many date tokens the pattern holds.
    void date()
    {
        if (!m_dateDone) {
            DecodeDate(m_value, m_year, m_month, m_day);
            m_dateDone = true;
        }
    }
    void time()
    {
        if (!m_timeDone) {
            DecodeTime(m_value, m_hour, m_min, m_sec, m_msec);
            m_timeDone = true;
        }
    }
    QString dayName(bool longName)
    {
        date();
        if (m_month == 0) // outside the calendar
            return QString();
        // DayOfWeek counts from 1, the name arrays from 0.
        const int dow = DayOfWeek(m_value);
        return longName ? m_fs.LongDayNames[size_t(dow - 1)] : m_fs.ShortDayNames[size_t(dow - 1)];
    }
    QString monthName(bool longName)
    {
        date();
        // Keeps the index m_month - 1 within 0 to 11; a month of 0 gives an empty name instead of
        // a read before the array.
        if (m_month < 1 || m_month > 12)
            return QString();
        return longName ? m_fs.LongMonthNames[m_month - 1] : m_fs.ShortMonthNames[m_month - 1];
    }

    TDateTime m_value;
    const TFormatSettings &m_fs;
    QString m_out;
    // Number of append calls now active. It lives in the object, not in append, so that nested
    // calls see it.
    int m_level = 0;
    bool m_dateDone = false, m_timeDone = false;
    Word m_year = 0, m_month = 0, m_day = 0, m_hour = 0, m_min = 0, m_sec = 0, m_msec = 0;
};

void DateTimeWriter::append(const QString &f)
{
    // Formats reached through names (ddddd, c, t...) nest; two levels stop any cycle.
    if (m_level >= 2)
        return;
    // The caller's pattern runs at level 1 and a format it names at level 2. A "ddddd" inside
    // ShortDateFormat itself would need level 3, so it adds nothing.
    ++m_level;
    const int len = int(f.size());
    int i = 0;
    // These two are local to the call: a nested format starts without a preceding hour and without
    // the 12-hour clock of the pattern that named it.
    ushort lastToken = ' ';
    bool use12Hour = false;
    while (i < len) {
        const QChar starter = f[i];
        ++i;
        ushort token = upper(starter);
        if (token >= 'A' && token <= 'Z') {
            // An 'm' means minutes when the last letter token was an hour. In "hh:mm" the ':' is
            // no letter, so lastToken is still 'H' and the run is handled as 'N'. In "dd/mm" the
            // last token is 'D' and it stays a month.
            if (token == 'M' && lastToken == 'H')
                token = 'N';
            lastToken = token;
        }
        // Consumes the rest of a run of the same character and returns its length. The comparison
        // is exact, so "Dd" is two runs of one, not a run of two.
        auto count = [&]() {
            int n = 1;
            while (i < len && f[i] == starter) {
                ++i;
                ++n;
            }
            return n;
        };
        switch (token) {
        case 'Y': {
            const int n = count();
            date();
            // One or two letters give the year within its century, three or more the full year:
            // 2005 becomes "05" or "2005".
            m_out += n <= 2 ? number(m_year % 100, 2) : number(m_year, 4);
            break;
        }
        case 'M': {
            const int n = count();
            date();
            if (n <= 2)
                m_out += number(m_month, n);
            else
                m_out += monthName(n > 3);
            break;
        }
        case 'D': {
            const int n = count();
            // The run length picks the form: 1 or 2 the day number, 3 the short name, 4 the long
            // name, 5 the short date format, 6 or more the long one.
            switch (n) {
            case 1:
            case 2:
                date();
                m_out += number(m_day, n);
                break;
            case 3:
                m_out += dayName(false);
                break;
            case 4:
                m_out += dayName(true);
                break;
            case 5:
                append(m_fs.ShortDateFormat);
                break;
            default:
                append(m_fs.LongDateFormat);
                break;
            }
            break;
        }
        case 'H': {
            const int n = count();
            time();
            // A 12-hour marker before the next hour, outside quotes, makes this a 12-hour clock.
            bool quoted = false;
            // The marker usually stands after the hour it affects, so it must be found before the
            // hour is written. The first unquoted 'a' ends the search even when it starts no
            // marker.
            for (int j = i; j < len; ++j) {
                const ushort c = f[j].unicode();
                if ((c == 'A' || c == 'a') && !quoted) {
                    if (startsWithNoCase(f, j, "AM/PM") || startsWithNoCase(f, j, "A/P")
                        || startsWithNoCase(f, j, "AMPM"))
                        use12Hour = true;
                    break;
                }
                if (c == 'H' || c == 'h')
                    break;
                if (c == '\'' || c == '"')
                    quoted = !quoted;
            }
            int h = m_hour;
            // Hour 0 becomes 12, 13 becomes 1, and 12 stays 12. use12Hour stays set, so later
            // hours in this pattern follow the same clock.
            if (use12Hour) {
                if (h == 0)
                    h = 12;
                else if (h > 12)
                    h -= 12;
            }
            m_out += number(h, std::min(n, 2));
            break;
        }
        case 'N': {
            const int n = count();
            time();
            m_out += number(m_min, std::min(n, 2));
            break;
        }
        case 'S': {
            const int n = count();
            time();
            m_out += number(m_sec, std::min(n, 2));
            break;
        }
        case 'Z': {
            const int n = count();
            time();
            // The count is padded as a whole number, not as a fraction: 7 ms is "7" with "z" and
            // "007" with "zzz".
            m_out += number(m_msec, std::min(n, 3));
            break;
        }
        case 'T': {
            const int n = count();
            append(n == 1 ? m_fs.ShortTimeFormat : m_fs.LongTimeFormat);
            break;
        }
        case 'C': {
            count();
            append(m_fs.ShortDateFormat);
            time();
            // At exactly midnight the time is left out, so "c" then yields the date alone.
            if (m_hour || m_min || m_sec || m_msec) {
                m_out += QLatin1Char(' ');
                append(m_fs.LongTimeFormat);
            }
            break;
        }
        case 'A': {
            time();
            // i has already moved past the 'a', and the probes below need the position of the
            // letter itself.
            const int p = i - 1;
            if (startsWithNoCase(f, p, "AM/PM")) {
                // The text is copied from the pattern, which keeps its letter case: "am/pm" at
                // 15:00 gives "pm", and "AM/PM" gives "PM".
                m_out += f.mid(m_hour >= 12 ? p + 3 : p, 2);
                i = p + 5;
                // The look-ahead in the hour case sees only markers that follow the hour; setting
                // the flag here covers "am/pm h", where the marker comes first.
                use12Hour = true;
            } else if (startsWithNoCase(f, p, "A/P")) {
                m_out += f[m_hour >= 12 ? p + 2 : p];
                i = p + 3;
                use12Hour = true;
            } else if (startsWithNoCase(f, p, "AMPM")) {
                // Unlike the two forms above, this one takes its text from the settings, not from
                // the pattern.
                m_out += m_hour < 12 ? m_fs.TimeAMString : m_fs.TimePMString;
                i = p + 4;
                use12Hour = true;
            } else if (startsWithNoCase(f, p, "AAAA")) {
                m_out += dayName(true);
                i = p + 4;
            } else if (startsWithNoCase(f, p, "AAA")) {
                m_out += dayName(false);
                i = p + 3;
            } else {
                m_out += starter;
            }
            break;
        }
        case '/':
            // A null separator character is dropped from the output rather than written as a null.
            if (!m_fs.DateSeparator.isNull())
                m_out += m_fs.DateSeparator;
            break;
        case ':':
            if (!m_fs.TimeSeparator.isNull())
                m_out += m_fs.TimeSeparator;
            break;
        case '\'':
        // Text up to the same kind of quote is copied as it is, so the other kind may appear
        // inside it. A literal with no closing quote runs to the end of the pattern. Its letters
        // do not touch lastToken.
        case '"': {
            const int from = i;
            while (i < len && f[i] != starter)
                ++i;
            m_out += f.mid(from, i - from);
            if (i < len)
                ++i;
            break;
        }
        default:
            m_out += starter;
            break;
        }
    }
    --m_level;
}

// --- Reading ---------------------------------------------------------------------------------

enum class DateOrder { MDY, DMY, YMD };

// The order of the first day, month or year letter of the short date format.
DateOrder dateOrder(const QString &shortDateFormat)
{
    for (QChar c : shortDateFormat) {
        switch (upper(c)) {
        case 'E':
        case 'Y':
            return DateOrder::YMD;
        case 'M':
            return DateOrder::MDY;
        case 'D':
            return DateOrder::DMY;
        default:
            break;
        }
    }
    // A format with none of these letters is read as month first.
    return DateOrder::MDY;
}

// A cursor over a text that it does not copy, so the text must outlive it. The readers skip blanks
// first and move past a token only when it matches; on failure the blanks stay skipped, but value
// and digits are left alone.
class Scanner
{
public:
    explicit Scanner(const QString &s) : m_s(s) {}

    int pos = 0;
    bool atEnd() const { return pos >= m_s.size(); }
    void blanks()
    {
        while (pos < m_s.size() && m_s[pos] == u' ')
            ++pos;
    }
    // Up to four digits, after blanks.
    bool number(int &value, int &digits)
    {
        blanks();
        int i = pos;
        int n = 0;
        // The limit of four digits keeps n small and splits longer runs: "20240115" yields 2024
        // and leaves "0115" to the next read.
        while (i < m_s.size() && m_s[i].unicode() >= '0' && m_s[i].unicode() <= '9' && i - pos < 4) {
            n = n * 10 + (m_s[i].unicode() - '0');
            ++i;
        }
        if (i == pos)
            return false;
        // The length is reported because callers must tell "05" from "0005", and ".5" from ".005",
        // which the value alone cannot show.
        digits = i - pos;
        value = n;
        pos = i;
        return true;
    }
    bool character(QChar c)
    {
        blanks();
        // A null separator in the settings matches nothing, even a null character in the text.
        if (!c.isNull() && pos < m_s.size() && m_s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool text(const QString &t)
    {
        blanks();
        // An empty string is a prefix of any text. Without this test an empty TimeAMString would
        // match at once and turn each time into a morning one.
        if (!t.isEmpty() && QStringView(m_s).mid(pos).startsWith(t, Qt::CaseInsensitive)) {
            pos += int(t.size());
            return true;
        }
        return false;
    }

private:
    const QString &m_s;
};

int currentYear()
{
    Word y, m, d;
    DecodeDate(Date(), y, m, d);
    return y;
}

// Reads two or three numbers with separators between them and leaves the scanner after the date
// and its trailing blanks, so a time can follow. It does not check for the end of the text. On
// failure the scanner may already have moved, so a caller that wants another reading starts
// afresh.
bool scanDate(Scanner &sc, TDateTime &value, const TFormatSettings &fs)
{
    int n1, n2, n3, l1, l2, l3;
    const DateOrder order = dateOrder(fs.ShortDateFormat);
    if (!(sc.number(n1, l1) && sc.character(fs.DateSeparator) && sc.number(n2, l2)))
        return false;
    int y, m, d;
    if (sc.character(fs.DateSeparator)) {
        if (!sc.number(n3, l3))
            return false;
        int yearLen;
        switch (order) {
        case DateOrder::MDY: y = n3; yearLen = l3; m = n1; d = n2; break;
        case DateOrder::DMY: y = n3; yearLen = l3; m = n2; d = n1; break;
        case DateOrder::YMD: default: y = n1; yearLen = l1; m = n2; d = n3; break;
        }
        // The test is on the digits typed, not on the value, so "0005" stays the year 5. With a
        // window of 50 in 2024, base is 1974: "80" becomes 1980, while "30" first becomes 1930,
        // falls below base and moves to 2030. A window of 0 keeps the current century.
        if (yearLen <= 2) {
            const int window = fs.TwoDigitYearCenturyWindow;
            const int base = currentYear() - window;
            y += base / 100 * 100;
            if (window > 0 && y < base)
                y += 100;
        }
    } else {
        y = currentYear();
        if (order == DateOrder::MDY) {
            m = n1;
            d = n2;
        } else {
            m = n2;
            d = n1;
        }
    }
    // One more separator after the date is accepted. The blanks are dropped so that atEnd tells
    // whether a time follows.
    sc.character(fs.DateSeparator);
    sc.blanks();
    // The bounds come before the narrowing to Word, which could wrap a bad value into a good one.
    // Day 31 passes for each month here, so 31 April still reaches TryEncodeDate.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > 31)
        return false;
    return TryEncodeDate(Word(y), Word(m), Word(d), value);
}

bool scanTime(Scanner &sc, TDateTime &value, const TFormatSettings &fs)
{
    // -1 means no marker has been seen, 0 morning and 12 afternoon; the value is later added to
    // the hour. The marker may stand before or after the digits.
    int baseHour = -1;
    if (sc.text(fs.TimeAMString) || sc.text(QStringLiteral("AM")))
        baseHour = 0;
    else if (sc.text(fs.TimePMString) || sc.text(QStringLiteral("PM")))
        baseHour = 12;
    int hour, min = 0, sec = 0, msec = 0, digits;
    if (!sc.number(hour, digits))
        return false;
    // Minutes, seconds and fraction are each optional, so "8" is 8:00. Once a separator is read, a
    // number has to follow, and "8:" fails.
    if (sc.character(fs.TimeSeparator)) {
        if (!sc.number(min, digits))
            return false;
        if (sc.character(fs.TimeSeparator)) {
            if (!sc.number(sec, digits))
                return false;
            if (sc.character(fs.DecimalSeparator)) {
                if (!sc.number(msec, digits))
                    return false;
                // A fraction of a second: .5 is 500 ms.
                for (; digits < 3; ++digits)
                    msec *= 10;
                // The scanner reads at most four digits, and the fourth is cut without rounding:
                // .1239 gives 123 ms.
                for (; digits > 3; --digits)
                    msec /= 10;
            }
        }
    }
    if (baseHour < 0) {
        if (sc.text(fs.TimeAMString) || sc.text(QStringLiteral("AM")))
            baseHour = 0;
        else if (sc.text(fs.TimePMString) || sc.text(QStringLiteral("PM")))
            baseHour = 12;
    }
    if (baseHour >= 0) {
        // With a marker only hours 1 to 12 are valid. 12 counts as 0 before the base is added, so
        // 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        if (hour == 0 || hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        hour += baseHour;
    }
    sc.blanks();
    if (hour > 23 || min > 59 || sec > 59 || msec > 999)
        return false;
    return TryEncodeTime(Word(hour), Word(min), Word(sec), Word(msec), value);
}

} // namespace

QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &fs)
{
    // Infinities and NaN name no day, so they are refused before any decoding starts.
    if (!std::isfinite(value))
        throw EConvertError(QStringLiteral("El valor no es una fecha u hora válida"));
    DateTimeWriter w(value, fs);
    // An empty format means the general form: short date, then long time unless it is midnight.
    w.append(format.isEmpty() ? QStringLiteral("c") : format);
    return w.result();
}

QString FormatDateTime(const QString &format, TDateTime value)
{
    return FormatDateTime(format, value, FormatSettings());
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("ddddd"), value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("tt"), value);
}

QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(QStringLiteral("c"), value);
}

// The whole text has to be used up, and value is written only on success, so a caller may preset
// it.
bool TryStrToDate(const QString &text, TDateTime &value)
{
    Scanner sc(text);
    TDateTime d;
    if (!scanDate(sc, d, FormatSettings()) || !sc.atEnd())
        return false;
    value = d;
    return true;
}

bool TryStrToTime(const QString &text, TDateTime &value)
{
    Scanner sc(text);
    TDateTime t;
    if (!scanTime(sc, t, FormatSettings()) || !sc.atEnd())
        return false;
    value = t;
    return true;
}

bool TryStrToDateTime(const QString &text, TDateTime &value)
{
    const TFormatSettings &fs = FormatSettings();
    Scanner sc(text);
    TDateTime d, t = 0;
    // A date is tried first. Once one has been read, what is left must be a complete time; the
    // text is not tried again as a time alone.
    if (scanDate(sc, d, fs)) {
        if (!sc.atEnd() && !(scanTime(sc, t, fs) && sc.atEnd()))
            return false;
        // In a date before day 0 the fraction counts away from zero: day -2 at 6:00 is -2.25.
        // Adding the time would give -1.75, which belongs to day -1.
        value = d >= 0 ? d + t : d - t;
        return true;
    }
    // Starts over with the original text, because scanDate has already moved sc. The result then
    // holds only a time.
    return TryStrToTime(text, value);
}

TDateTime StrToDate(const QString &text)
{
    TDateTime v;
    if (!TryStrToDate(text, v))
        throw EConvertError(QStringLiteral("'%1' no es una fecha válida").arg(text));
    return v;
}

TDateTime StrToTime(const QString &text)
{
    TDateTime v;
    if (!TryStrToTime(text, v))
        throw EConvertError(QStringLiteral("'%1' no es una hora válida").arg(text));
    return v;
}

TDateTime StrToDateTime(const QString &text)
{
    TDateTime v;
    if (!TryStrToDateTime(text, v))
        throw EConvertError(QStringLiteral("'%1' no es una fecha y hora válida").arg(text));
    return v;
}

} // namespace rtl
