#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlExport.h"

#include <QDateTime>
#include <cstdint>

namespace rtl {

// Days since 30 December 1899; the fraction is the time of day. Proleptic Gregorian, years 1..9999.
using TDateTime = double;
using TDate = double;
using TTime = double;
using Word = uint16_t;

constexpr double MSecsPerDay = 86400000.0;

RTL_API bool IsLeapYear(Word year);
RTL_API Word DaysInAMonth(Word year, Word month);
RTL_API bool TryEncodeDate(Word year, Word month, Word day, TDateTime &result);
// Raises EConvertError for parts outside the calendar.
RTL_API TDateTime EncodeDate(Word year, Word month, Word day);
RTL_API void DecodeDate(TDateTime value, Word &year, Word &month, Word &day);
RTL_API bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime &result);
// Raises EConvertError for hour > 23, min > 59, sec > 59, msec > 999.
RTL_API TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
RTL_API void DecodeTime(TDateTime value, Word &hour, Word &min, Word &sec, Word &msec);
// Date plus time, also for dates before 1899 (where the fraction counts forward from midnight).
RTL_API TDateTime ComposeDateTime(TDateTime date, TDateTime time);
RTL_API TDateTime Now();
RTL_API TDateTime Date();
RTL_API TDateTime Time();
// 1 = Sunday .. 7 = Saturday.
RTL_API int DayOfWeek(TDateTime value);
// Whole days between the two values, absolute; a partial day does not count. NaN gives 0.
RTL_API int DaysBetween(TDateTime a, TDateTime b);
// Local date-time without time zone conversion; an invalid QDateTime is 0, a year outside
// 1..9999 raises EConvertError, and a value outside the calendar gives an invalid QDateTime.
RTL_API TDateTime QDateTimeToDateTime(const QDateTime &value);
RTL_API QDateTime DateTimeToQDateTime(TDateTime value);
// Date and time parts of a value.
RTL_API TDateTime DateOf(TDateTime value);
RTL_API TDateTime TimeOf(TDateTime value);

} // namespace rtl
