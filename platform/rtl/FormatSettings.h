#pragma once

#include "platform/rtl/RtlExport.h"

#include <QChar>
#include <QString>
#include <array>

namespace rtl {

// Process-wide format settings read by the formatting and conversion routines.
// Defaults (a Spanish-speaking installation): decimal ".", thousands ",", date "/", time ":",
// short date "dd/MM/yyyy", long date "dddd, d 'de' mmmm 'de' yyyy", short time "hh:nn",
// long time "hh:nn:ss", AM/PM "a. m."/"p. m.", Spanish month and day names in lower case,
// two-digit years read within 50 years of today.
struct RTL_API TFormatSettings
{
    QChar DecimalSeparator;
    QChar ThousandSeparator;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    std::array<QString, 12> ShortMonthNames;
    std::array<QString, 12> LongMonthNames;
    std::array<QString, 7> ShortDayNames;  // Sunday first
    std::array<QString, 7> LongDayNames;
    int TwoDigitYearCenturyWindow;

    static TFormatSettings Defaults();
};

// The one process-wide instance; tests may change it and put the defaults back.
RTL_API TFormatSettings &FormatSettings();
RTL_API void ResetFormatSettings();

} // namespace rtl
