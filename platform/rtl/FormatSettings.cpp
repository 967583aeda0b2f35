/*
 * Builds the default formatting values and keeps the one settings object that the whole process
 * shares. The object is filled from the defaults on first use and handed out by mutable reference,
 * so a change made through it reaches every later reader. Resetting assigns fresh defaults into
 * the same object.
 */
#include "platform/rtl/FormatSettings.h"

namespace rtl {

TFormatSettings TFormatSettings::Defaults()
{
    TFormatSettings f;
    f.DecimalSeparator = QLatin1Char('.');
    f.ThousandSeparator = QLatin1Char(',');
    f.DateSeparator = QLatin1Char('/');
    f.TimeSeparator = QLatin1Char(':');
    f.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    // The quotes keep "de" literal; unquoted, its d would be read as a day pattern.
    f.LongDateFormat = QStringLiteral("dddd, d 'de' mmmm 'de' yyyy");
    // Minutes are written nn, which stays unambiguous wherever it stands, unlike mm, which can
    // also mean the month.
    f.ShortTimeFormat = QStringLiteral("hh:nn");
    f.LongTimeFormat = QStringLiteral("hh:nn:ss");
    f.TimeAMString = QStringLiteral("a. m.");
    f.TimePMString = QStringLiteral("p. m.");
    f.ShortMonthNames = {QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"),
                         QStringLiteral("abr"), QStringLiteral("may"), QStringLiteral("jun"),
                         QStringLiteral("jul"), QStringLiteral("ago"), QStringLiteral("sep"),
                         QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
    f.LongMonthNames = {QStringLiteral("enero"), QStringLiteral("febrero"), QStringLiteral("marzo"),
                        QStringLiteral("abril"), QStringLiteral("mayo"), QStringLiteral("junio"),
                        QStringLiteral("julio"), QStringLiteral("agosto"), QStringLiteral("septiembre"),
                        QStringLiteral("octubre"), QStringLiteral("noviembre"), QStringLiteral("diciembre")};
    // Sunday comes first, so a DayOfWeek result of 1..7 maps to index 0..6.
    f.ShortDayNames = {QStringLiteral("dom"), QStringLiteral("lun"), QStringLiteral("mar"),
                       QStringLiteral("mié"), QStringLiteral("jue"), QStringLiteral("vie"),
                       QStringLiteral("sáb")};
    f.LongDayNames = {QStringLiteral("domingo"), QStringLiteral("lunes"), QStringLiteral("martes"),
                      QStringLiteral("miércoles"), QStringLiteral("jueves"), QStringLiteral("viernes"),
                      QStringLiteral("sábado")};
    f.TwoDigitYearCenturyWindow = 50;
    return f;
}

TFormatSettings &FormatSettings()
{
    // Constructed on the first call and kept until the process ends, so the returned reference
    // stays valid.
    static TFormatSettings settings = TFormatSettings::Defaults();
    return settings;
}

void ResetFormatSettings()
{
    // Assigns in place, so references taken earlier stay valid and see the defaults.
    FormatSettings() = TFormatSettings::Defaults();
}

} // namespace rtl
