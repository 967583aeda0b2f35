#include "platform/rtl/DateUtils.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <ctime>

namespace rtl {

namespace {

// Day number of 1 January of year 1 counted so that 30 December 1899 is day 0.
constexpr int64_t kDaysTo1899 = 693594;

const Word kDaysInMonth[2][12] = {
    {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

// Whole day and milliseconds of the day, as the original splits a value: the day is the
// value truncated toward zero, the time the absolute fraction.
void Split(TDateTime value, int64_t &day, int64_t &msec)
{
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9) { // far outside the calendar
        day = std::isnan(value) ? int64_t(1) << 40 : (value < 0 ? -(int64_t(1) << 40) : int64_t(1) << 40);
        msec = 0;
        return;
    }
    double whole = std::trunc(value);
    // The sign belongs to the day only: -1.25 is day -1 at 06:00.
    double frac = std::fabs(value - whole);
    msec = int64_t(std::llround(frac * MSecsPerDay));
    day = int64_t(whole);
    if (msec >= int64_t(MSecsPerDay)) { // rounding carried into the next day
        msec -= int64_t(MSecsPerDay);
        // The carry moves away from zero: 1.9999999999 becomes day 2 and -1.9999999999 day -2,
        // both at midnight.
        day += value < 0 ? -1 : 1;
    }
}

} // namespace

bool IsLeapYear(Word year)
{
    return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0));
}

Word DaysInAMonth(Word year, Word month)
{
    if (month < 1 || month > 12)
        return 0;
    return kDaysInMonth[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime &result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    if (day > kDaysInMonth[IsLeapYear(year) ? 1 : 0][month - 1])
        return false;
    // Adds up the day of the month, the earlier months and the earlier years with their leap days.
    // For 1 January 1900 that is 693596, less 693594 gives 2.
    int64_t d = day;
    for (int m = 1; m < month; ++m)
        d += kDaysInMonth[IsLeapYear(year) ? 1 : 0][m - 1];
    int64_t y = year - 1;
    d += y * 365 + y / 4 - y / 100 + y / 400;
    result = double(d - kDaysTo1899);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day)
{
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(QStringLiteral("Fecha no válida: año %1, mes %2, día %3")
                                .arg(year).arg(month).arg(day));
    return r;
}

void DecodeDate(TDateTime value, Word &year, Word &month, Word &day)
{
    int64_t dayNo, msec;
    Split(value, dayNo, msec);
    int64_t t = dayNo + kDaysTo1899; // days since 1 January of year 1, that day being 1
    // 3652059 is 31 December 9999. Outside years 1 to 9999 all three fields are set to 0.
    if (t <= 0 || t > 3652059) {
        year = month = day = 0;
        return;
    }
    --t;
    // Days in 400, 100 and 4 years; the date is peeled off in whole cycles, largest first, from a
    // day number starting at 0.
    const int64_t d400 = 146097, d100 = 36524, d4 = 1461;
    int64_t y = 1;
    y += (t / d400) * 400;
    t %= d400;
    int64_t c = t / d100;
    // The last day of a 400-year cycle divides to 4 and would land in the next century; holding it
    // at 3 keeps 31 December 2000 in 2000.
    if (c == 4) c = 3;
    y += c * 100;
    t -= c * d100;
    y += (t / d4) * 4;
    t %= d4;
    int64_t a = t / 365;
    // The same correction for day 366 of a leap year.
    if (a == 4) a = 3;
    y += a;
    t -= a * 365;
    const Word *table = kDaysInMonth[IsLeapYear(Word(y)) ? 1 : 0];
    int m = 0;
    while (t >= table[m]) {
        t -= table[m];
        ++m;
    }
    year = Word(y);
    month = Word(m + 1);
    day = Word(t + 1);
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime &result)
{
    if (hour > 23 || min > 59 || sec > 59 || msec > 999)
        return false;
    // 06:00 is 21600000 of 86400000 milliseconds, or 0.25.
    result = (double(hour) * 3600000.0 + double(min) * 60000.0 + double(sec) * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec)
{
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError(QStringLiteral("Hora no válida: %1:%2:%3.%4")
                                .arg(hour).arg(min).arg(sec).arg(msec));
    return r;
}

void DecodeTime(TDateTime value, Word &hour, Word &min, Word &sec, Word &msec)
{
    int64_t day, ms;
    Split(value, day, ms);
    hour = Word(ms / 3600000);
    ms %= 3600000;
    min = Word(ms / 60000);
    ms %= 60000;
    sec = Word(ms / 1000);
    msec = Word(ms % 1000);
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    // The time is subtracted for negative days: -1 and 0.25 give -1.25, which splits back into the
    // same parts. Any time in the first argument and any days in the second are dropped.
    double d = std::trunc(date);
    double t = std::fabs(time - std::trunc(time));
    return d < 0 ? d - t : d + t;
}

TDateTime Now()
{
#if defined(Q_OS_UNIX)
    // localtime_r keeps the time zone that the C library last read, where QDateTime reads it
    // again (a file status check) on every call; a copy stamps every row with the time.
    // Within one second only the milliseconds change: the local date and time of the second
    // are kept per thread.
    struct Second
    {
        time_t At = -1;
        TDateTime Day = 0;
        Word Hour = 0, Minute = 0, Sec = 0;
    };
    thread_local Second last;
    timespec clock;
    if (clock_gettime(CLOCK_REALTIME, &clock) == 0) {
        tm local;
        if (clock.tv_sec != last.At && localtime_r(&clock.tv_sec, &local)) {
            last.At = clock.tv_sec;
            last.Day = EncodeDate(Word(local.tm_year + 1900), Word(local.tm_mon + 1), Word(local.tm_mday));
            last.Hour = Word(local.tm_hour);
            last.Minute = Word(local.tm_min);
            last.Sec = Word(std::min(local.tm_sec, 59));
        }
        if (clock.tv_sec == last.At)
            return ComposeDateTime(last.Day,
                                   EncodeTime(last.Hour, last.Minute, last.Sec, Word(clock.tv_nsec / 1000000)));
    }
#endif
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return ComposeDateTime(EncodeDate(Word(d.year()), Word(d.month()), Word(d.day())),
                           EncodeTime(Word(t.hour()), Word(t.minute()), Word(t.second()), Word(t.msec())));
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

// Returns 1 for Sunday to 7 for Saturday. Day 0 gives 13 % 7 = 6, hence 7; the added 7 keeps the
// remainder positive for negative days, so day -1 gives 6, Friday.
int DayOfWeek(TDateTime value)
{
    int64_t day, ms;
    Split(value, day, ms);
    // 30 December 1899 was a Saturday.
    int64_t r = ((day % 7) + 7 + 6) % 7; // 0 = Sunday
    return int(r) + 1;
}

// The order of the arguments does not matter, and only full days count: a gap of 1.9 gives 1.
int DaysBetween(TDateTime a, TDateTime b)
{
    // A half millisecond of slack so that values one whole day apart but for rounding count.
    const double days = std::trunc(std::fabs(a - b) + 0.5 / MSecsPerDay);
    // The negated comparison also catches NaN, which fails every ordering test; it yields 0, while
    // a huge gap yields the largest int.
    if (!(days < 2147483647.0)) // beyond any calendar span, or not a number
        return std::isnan(days) ? 0 : 2147483647;
    return int(days);
}

TDateTime QDateTimeToDateTime(const QDateTime &value)
{
    // An invalid value becomes 0, the same number as midnight on 30 December 1899.
    if (!value.isValid())
        return 0;
    const QDate d = value.date();
    const QTime t = value.time();
    TDateTime date;
    // The year is clamped before narrowing to Word: 67560 would otherwise wrap to 2024, while
    // 10000 is refused.
    if (!TryEncodeDate(Word(std::clamp(d.year(), 0, 10000)), Word(d.month()), Word(d.day()), date))
        throw EConvertError(QStringLiteral("La fecha %1 está fuera del calendario admitido (años 1 a 9999)")
                                .arg(d.toString(Qt::ISODate)));
    return ComposeDateTime(date, EncodeTime(Word(t.hour()), Word(t.minute()), Word(t.second()), Word(t.msec())));
}

QDateTime DateTimeToQDateTime(TDateTime value)
{
    Word y, m, d, h, n, s, z;
    DecodeDate(value, y, m, d);
    // A zero year is DecodeDate's sign for a value outside the calendar.
    if (y == 0)
        return QDateTime();
    DecodeTime(value, h, n, s, z);
    return QDateTime(QDate(y, m, d), QTime(h, n, s, z));
}

TDateTime DateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

} // namespace rtl
