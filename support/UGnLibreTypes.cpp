// Type tests and date parts.
#include "support/UGnLibre.h"

#include "platform/rtl/Exceptions.h"

namespace support {

// Tries the conversion and drops the number; any standard exception means no.
bool TDtmGnLibre::EsNumero(const rtl::Variant &pVrNumero) const
{
    try {
        (void)pVrNumero.AsDouble();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

// Only a conversion error means no here; other exceptions reach the caller, unlike in EsNumero.
bool TDtmGnLibre::EsFecha(const rtl::Variant &pVrFecha) const
{
    try {
        (void)pVrFecha.AsDateTime();
        return true;
    } catch (const rtl::EVariantError &) {
        return false;
    }
}

// DecodeDate fills the three parts together, so Year, Month and Day each decode the whole date and
// keep one part.
rtl::Word TDtmGnLibre::Year(rtl::TDateTime pTDFecha) const
{
    rtl::Word year, month, day;
    rtl::DecodeDate(pTDFecha, year, month, day);
    return year;
}

rtl::Word TDtmGnLibre::Month(rtl::TDateTime pTDFecha) const
{
    rtl::Word year, month, day;
    rtl::DecodeDate(pTDFecha, year, month, day);
    return month;
}

rtl::Word TDtmGnLibre::Day(rtl::TDateTime pTDFecha) const
{
    rtl::Word year, month, day;
    rtl::DecodeDate(pTDFecha, year, month, day);
    return day;
}

} // namespace support
