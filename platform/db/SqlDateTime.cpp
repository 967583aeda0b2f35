/*
 * Converts between rtl::TDateTime, a count of days with the time as a fraction, and ISO text. Both
 * directions go through a day number: daysFromCivil and civilFromDays are inverses, and kEpoch
 * shifts their zero to the date-time 0. Writing always yields 23 characters, while reading accepts
 * shorter forms and has a quick path for the full one. For dates before the epoch the fraction
 * still counts forward within the day, so its sign needs care on both sides.
 */
#include "platform/db/SqlDateTime.h"

#include <cmath>

namespace db {

namespace {

// Days from 0000-03-01 based civil calendar (proleptic Gregorian).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // January and February count as the end of the previous year, which puts the leap day last.
    // For 1970-01-01 y becomes 1969, era 4, yoe 369, doy 306 and doe 135080, and the result is 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down; yoe then
    // stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

// Inverse of daysFromCivil. Day 0 gives era 4, doe 135080, yoe 369, doy 306 and mp 10, which is
// 1970-01-01.
void civilFromDays(int64_t z, int &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // January and February were counted with the year before, so the year is raised again for
    // them.
    y = int(yy + (m <= 2));
}

// Comes to -25569, so the date-time 25569 is 1970-01-01.
const int64_t kEpoch = daysFromCivil(1899, 12, 30);

// Writes from the last digit back, padding with zeros, and moves the caller's pointer on. The
// value must not be negative, and digits beyond the width are lost.
void put(QChar *&p, int value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        p[i] = QChar(u'0' + value % 10);
        value /= 10;
    }
    p += digits;
}

char16_t at(QStringView s, qsizetype i) { return s[i].unicode(); }
char16_t at(QByteArrayView s, qsizetype i) { return char16_t(static_cast<unsigned char>(s[i])); }

// Checks the bounds itself, so callers may ask beyond the end. out is set only on success.
template <typename View>
bool digits(View s, qsizetype pos, int count, int &out)
{
    if (pos + count > s.size())
        return false;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = at(s, pos + i);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    out = v;
    return true;
}

} // namespace

QString DateTimeToIso(rtl::TDateTime value)
{
    if (!std::isfinite(value))
        value = 0;
    // Truncation goes toward zero and the fraction loses its sign: -1.25 is day -1 and 0.25 of a
    // day, written as 1899-12-29 06:00:00.000.
    double dayPart = std::trunc(value);
    double frac = std::fabs(value - dayPart);
    // Rounding to whole milliseconds absorbs the inexact fraction of a double; cutting off could
    // print .249 for .250.
    int64_t ms = std::llround(frac * rtl::MSecsPerDay);
    int64_t days = int64_t(dayPart);
    if (ms >= int64_t(rtl::MSecsPerDay)) {
        ms -= int64_t(rtl::MSecsPerDay);
        days += value < 0 ? -1 : 1;
    }
    int y;
    unsigned m, d;
    civilFromDays(days + kEpoch, y, m, d);
    // The pieces written below fill exactly these 23 uninitialised characters, so a change to the
    // layout must change the length too.
    QString out(23, Qt::Uninitialized);
    QChar *p = out.data();
    put(p, y < 0 ? 0 : y, 4);
    *p++ = u'-';
    put(p, int(m), 2);
    *p++ = u'-';
    put(p, int(d), 2);
    *p++ = u' ';
    put(p, int(ms / 3600000), 2);
    *p++ = u':';
    put(p, int(ms / 60000 % 60), 2);
    *p++ = u':';
    put(p, int(ms / 1000 % 60), 2);
    *p++ = u'.';
    put(p, int(ms % 1000), 3);
    return out;
}

namespace {

template <typename View>
bool parseIso(View s, rtl::TDateTime &value)
{
    s = s.trimmed();
    int y, m, d;
    // The order matters: the length is tested before at() reads the separators, since at() does no
    // bounds check.
    if (!digits(s, 0, 4, y) || s.size() < 10 || at(s, 4) != u'-' || !digits(s, 5, 2, m) || at(s, 7) != u'-'
        || !digits(s, 8, 2, d))
        return false;
    if (y < 1 || m < 1 || m > 12 || d < 1)
        return false;
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > mdays[m - 1] + (m == 2 && leap ? 1 : 0))
        return false;
    int hh = 0, mi = 0, ss = 0, ms = 0;
    if (s.size() > 10) {
        // Once something follows the date, hours and minutes are both required: "2024-01-15 10" is
        // refused.
        if ((at(s, 10) != u' ' && at(s, 10) != u'T') || !digits(s, 11, 2, hh) || s.size() < 16 || at(s, 13) != u':'
            || !digits(s, 14, 2, mi))
            return false;
        qsizetype pos = 16;
        if (pos < s.size()) {
            if (at(s, pos) != u':' || !digits(s, pos + 1, 2, ss))
                return false;
            pos += 3;
            if (pos < s.size()) {
                if (at(s, pos) != u'.')
                    return false;
                ++pos;
                int n = 0, frac = 0;
                while (pos < s.size() && n < 9) {
                    const char16_t c = at(s, pos);
                    if (c < u'0' || c > u'9')
                        return false;
                    // Only the first three decimals count and the rest are dropped, up to nine:
                    // ".123456" gives 123. A tenth digit makes the reading fail.
                    if (n < 3)
                        frac = frac * 10 + (c - u'0');
                    ++n;
                    ++pos;
                }
                if (n == 0 || pos != s.size())
                    return false;
                // Scales short fractions to milliseconds: ".5" becomes 500 and ".05" becomes 50.
                for (int k = n; k < 3; ++k)
                    frac *= 10;
                ms = frac;
            }
        }
        if (hh > 23 || mi > 59 || ss > 59)
            return false;
    }
    const double date = double(daysFromCivil(y, unsigned(m), unsigned(d)) - kEpoch);
    const double time = (double(hh) * 3600000.0 + mi * 60000.0 + ss * 1000.0 + ms) / rtl::MSecsPerDay;
    // Before the epoch the time is subtracted, matching DateTimeToIso: 1899-12-29 06:00 is -1 -
    // 0.25 = -1.25. value is written only here, so a failed reading leaves it untouched.
    value = date < 0 ? date - time : date + time;
    return true;
}

} // namespace

bool TryIsoToDateTime(QStringView s, rtl::TDateTime &value)
{
    return parseIso(s, value);
}

bool TryIsoToDateTime(QByteArrayView s, rtl::TDateTime &value)
{
    // The form the database hands back for every stamp, "YYYY-MM-DD HH:MM:SS.mmm", read in one
    // pass; anything else (or a value out of range) takes the general reading.
    if (s.size() == 23 && s[4] == '-' && s[7] == '-' && s[10] == ' ' && s[13] == ':' && s[16] == ':' && s[19] == '.') {
        const unsigned char *t = reinterpret_cast<const unsigned char *>(s.data());
        unsigned g[23];
        // In unsigned arithmetic a character below '0' wraps to a huge number, so the single test
        // g[i] > 9 catches characters on both sides of the digits.
        for (int i = 0; i < 23; ++i)
            g[i] = unsigned(t[i]) - '0';
        // The digit places must hold digits; the separators were checked above.
        unsigned bad = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 22})
            bad |= g[i] > 9 ? 1u : 0u;
        const int y = int(g[0] * 1000 + g[1] * 100 + g[2] * 10 + g[3]);
        const int m = int(g[5] * 10 + g[6]), d = int(g[8] * 10 + g[9]);
        const int hh = int(g[11] * 10 + g[12]), mi = int(g[14] * 10 + g[15]), ss = int(g[17] * 10 + g[18]);
        const int ms = int(g[20] * 100 + g[21] * 10 + g[22]);
        // Days up to 28 exist in every month, so no month table is needed here; 29 to 31 go on to
        // parseIso, which checks month length and leap year.
        if (!bad && y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= 28 && hh <= 23 && mi <= 59 && ss <= 59) {
            const double date = double(daysFromCivil(y, unsigned(m), unsigned(d)) - kEpoch);
            const double time = (double(hh) * 3600000.0 + mi * 60000.0 + ss * 1000.0 + ms) / rtl::MSecsPerDay;
            value = date < 0 ? date - time : date + time;
            return true;
        }
    }
    return parseIso(s, value);
}

} // namespace db
