// Date and time routines.
#include "support/UGnLibre.h"

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace support {

namespace {

// Unit letters are folded a..z to A..Z only.
QChar upperAscii(QChar c)
{
    return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 0x20) : c;
}

// The run time's encoders take unsigned parts: a negative part is refused here with the same
// error, naming the part as it was given.
rtl::TDateTime encodeDate(int year, int month, int day)
{
    if (year < 0 || month < 0 || day < 0)
        throw rtl::EConvertError(u"Fecha no válida: año %1, mes %2, día %3"_s.arg(year).arg(month).arg(day));
    return rtl::EncodeDate(rtl::Word(year), rtl::Word(month), rtl::Word(day));
}

rtl::TDateTime encodeTime(int64_t hour, int64_t min, int64_t sec, int64_t msec)
{
    if (hour < 0 || hour > 0xFFFF)
        throw rtl::EConvertError(u"Hora no válida: %1:%2:%3.%4"_s.arg(hour).arg(min).arg(sec).arg(msec));
    return rtl::EncodeTime(rtl::Word(hour), rtl::Word(min), rtl::Word(sec), rtl::Word(msec));
}

// Division that rounds toward minus infinity, so that a negative part borrows from the next.
int64_t floorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

const char16_t *const kMonthNames[12][2] = {
    {u"ENERO", u"ENE"},      {u"FEBRERO", u"FEB"},   {u"MARZO", u"MAR"},
    {u"ABRIL", u"ABR"},      {u"MAYO", u"MAY"},      {u"JUNIO", u"JUN"},
    {u"JULIO", u"JUL"},      {u"AGOSTO", u"AGO"},    {u"SEPTIEMBRE", u"SEP"},
    {u"OCTUBRE", u"OCT"},    {u"NOVIEMBRE", u"NOV"}, {u"DICIEMBRE", u"DIC"},
};

} // namespace

rtl::TDateTime TDtmGnLibre::EneroPrimero(rtl::TDateTime pDTFecha) const
{
    return rtl::EncodeDate(Year(pDTFecha), 1, 1);
}

rtl::TDateTime TDtmGnLibre::DiciembreUltimo(rtl::TDateTime pDTFecha) const
{
    return rtl::EncodeDate(Year(pDTFecha), 12, 31);
}

rtl::TDateTime TDtmGnLibre::PrimerDiaDelMes(rtl::TDateTime pDTFecha) const
{
    rtl::Word year, month, day;
    rtl::DecodeDate(pDTFecha, year, month, day);
    return rtl::EncodeDate(year, month, 1);
}

rtl::TDateTime TDtmGnLibre::UltimoDiaDelMes(rtl::TDateTime pDTFecha) const
{
    return PrimerDiaDelMes(SumaAFecha(1, u'M', pDTFecha, false)) - 1;
}

bool TDtmGnLibre::EsBisiesto(rtl::Word Year) const
{
    return Year % 4 == 0;
}

QString TDtmGnLibre::NombreMes(int16_t pSmMes, QChar pChTipo) const
{
    if (pSmMes < 1 || pSmMes > 12)
        return QString();
    return QString::fromUtf16(kMonthNames[pSmMes - 1][pChTipo == u'C' ? 0 : 1]);
}

QString TDtmGnLibre::FormatearFecha(rtl::TDateTime pTDFecha, const QString &pStFormato) const
{
    return rtl::FormatDateTime(rtl::LowerCase(pStFormato), pTDFecha);
}

void TDtmGnLibre::ValidarLimFecCalComInic(rtl::Word &pWoYear, rtl::Word &pWoMonth, rtl::Word &pWoDay) const
{
    if (pWoDay == 31)
        pWoDay = 30;
}

void TDtmGnLibre::ValidarLimFecCalCom(rtl::Word &pWoYear, rtl::Word &pWoMonth, rtl::Word &pWoDay) const
{
    if (pWoMonth == 2) {
        if (pWoDay == (EsBisiesto(pWoYear) ? 29 : 28))
            pWoDay = 30;
    } else if (pWoDay == 31) {
        pWoDay = 30;
    }
}

rtl::TDateTime TDtmGnLibre::EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia) const
{
    int16_t year = pSmAno, month = pSmMes, day = pSmDia;
    const int16_t step = month > 0 ? 1 : -1;
    while (month < 1 || month > 12) {
        year = int16_t(year + step);
        month = int16_t(month - 12 * step);
    }
    switch (month) {
    case 2:
        if (day >= 29 && day <= 31)
            day = EsBisiesto(rtl::Word(year)) ? 29 : 28;
        break;
    case 4: case 6: case 9: case 11:
        if (day == 31)
            day = 30;
        break;
    default:
        break;
    }
    return encodeDate(year, month, day);
}

rtl::TDateTime TDtmGnLibre::SumaAFecha(int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                       bool pBoAjusteUnDia) const
{
    rtl::TDateTime base = pTDFecha;
    if (pBoAjusteUnDia)
        base += 1;
    rtl::Word year, month, day;
    switch (upperAscii(pChUnidad).unicode()) {
    case u'D':
        return base + pSmCantidad;
    case u'S':
        return base + 7 * int(pSmCantidad);
    case u'M':
        rtl::DecodeDate(base, year, month, day);
        return EncodeDateC(int16_t(year), int16_t(month + pSmCantidad), int16_t(day));
    case u'A':
    case u'Y':
        rtl::DecodeDate(base, year, month, day);
        return EncodeDateC(int16_t(year + pSmCantidad), int16_t(month), int16_t(day));
    default:
        throw rtl::Exception(u"Unidad de Tiempo inválida para la función SumaAFecha"_s);
    }
}

rtl::TDateTime TDtmGnLibre::SumaAFechaComerc(int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                             bool pBoAjusteUnDia, QChar pChTipoCalen) const
{
    if (upperAscii(pChUnidad) != u'D' || pChTipoCalen != u'C')
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    rtl::TDateTime base = pTDFecha;
    if (pBoAjusteUnDia)
        base += 1;
    // Only the span itself is looked at, not the days the count adds.
    int extra = 0;
    for (int i = 0; i <= pSmCantidad; ++i)
        if (Day(base + i) == 31)
            ++extra;
    return base + pSmCantidad + extra;
}

namespace {

// The commercial (30/360) count of both day counts. consolidated: the start takes only the
// day-31 rule, also in February; otherwise a February start day is used unchanged.
int16_t commercialDays(const TDtmGnLibre &lib, rtl::TDateTime ini, rtl::TDateTime fin, bool consolidated)
{
    rtl::Word y1, m1, d1, y2, m2, d2;
    rtl::DecodeDate(ini, y1, m1, d1);
    rtl::DecodeDate(fin, y2, m2, d2);
    // From the last day of a February to the day before the last day of a February.
    const bool february = m1 == 2 && m2 == 2 && lib.UltimoDiaDelMes(ini) == ini
                          && lib.UltimoDiaDelMes(fin) == fin + 1;
    if (february)
        ++d2;
    if (consolidated)
        lib.ValidarLimFecCalComInic(y1, m1, d1);
    else if (february || m1 != 2)
        lib.ValidarLimFecCalCom(y1, m1, d1);
    lib.ValidarLimFecCalCom(y2, m2, d2);
    return int16_t((int(y2) - y1) * 360 + (int(m2) - m1) * 30 + (int(d2) - d1) + (february ? 0 : 1));
}

QChar calendarOf(const QString &text)
{
    return text.isEmpty() ? QChar() : text.at(0);
}

} // namespace

int16_t TDtmGnLibre::DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                               const QString &pStTipoDeCalentario) const
{
    const QChar calendar = calendarOf(pStTipoDeCalentario);
    if (calendar == u'A')
        return int16_t(rtl::DaysBetween(pDTFechaIni, pDTFechaFin) + 1);
    return calendar == u'C' ? commercialDays(*this, pDTFechaIni, pDTFechaFin, false) : int16_t(0);
}

int16_t TDtmGnLibre::DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                                     const QString &pStTipoDeCalentario) const
{
    const QChar calendar = calendarOf(pStTipoDeCalentario);
    if (calendar == u'A')
        return int16_t(rtl::Trunc(rtl::Extended(pDTFechaFin) - pDTFechaIni + 1));
    return calendar == u'C' ? commercialDays(*this, pDTFechaIni, pDTFechaFin, true) : int16_t(0);
}

rtl::TDateTime TDtmGnLibre::SumaATiempo(int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDTiempo) const
{
    rtl::Word h, m, s, ms;
    rtl::DecodeTime(pTDTiempo, h, m, s, ms);
    int64_t hour = h, min = m, sec = s, msec = ms;
    switch (upperAscii(pChUnidad).unicode()) {
    case u'H': hour += pSmCantidad; break;
    case u'M': min += pSmCantidad; break;
    case u'S': sec += pSmCantidad; break;
    case u'L': msec += pSmCantidad; break;
    default: break;
    }
    // Upward carries as the parts overflow; a negative part borrows from the one above, so
    // 10:30 minus 45 minutes is 09:45 and a time before midnight is refused like one past it.
    sec += floorDiv(msec, 1000);
    msec -= floorDiv(msec, 1000) * 1000;
    min += floorDiv(sec, 60);
    sec -= floorDiv(sec, 60) * 60;
    hour += floorDiv(min, 60);
    min -= floorDiv(min, 60) * 60;
    return encodeTime(hour, min, sec, msec);
}

QString TDtmGnLibre::TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina) const
{
    // Half a millisecond of slack, as DaysBetween has: a span of exactly 90 seconds that the
    // date-time values carry as 89999.99999 ms still shows 30 seconds, not 29.
    const rtl::Extended span = (rtl::Extended(pDtHorFina) - pDtHorInic) * 86400000.0L;
    const int64_t total = rtl::Trunc(span + (span < 0 ? -0.5L : 0.5L));
    const int64_t days = total / 86400000;
    int64_t rest = total - days * 86400000;
    const int64_t hours = rest / 3600000;
    rest -= hours * 3600000;
    const int64_t minutes = rest / 60000;
    rest -= minutes * 60000;
    const int64_t seconds = rest / 1000;
    return u"%1D:%2H:%3M:%4S."_s.arg(days).arg(hours).arg(minutes).arg(seconds);
}

} // namespace support
