// Number and text routines.
#include "support/UGnLibre.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace support {

namespace {

using rtl::Extended;

// 10^n, exact for every n up to 27 (5^27 still fits the 64-bit mantissa).
Extended powerOfTen(int n)
{
    // Each factor of ten past 27 would add a rounding of its own, so larger powers come from a
    // single pow call. The loop does not run for a negative n, which would give 1, so the caller
    // passes the absolute value.
    if (n > 27)
        return std::pow(10.0L, Extended(n));
    Extended p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// The rounding rules are stated for sizes: a negative number is rounded as its size and gets
// its sign back, so -2.7 at units is -3 as 2.7 is 3.
template <class F>
Extended bySize(Extended value, F rule)
{
    // Zero and NaN fail the comparison and reach the rule as they are; the rules therefore never
    // see a value below zero.
    return value < 0 ? -rule(-value) : rule(value);
}

// Stands in for the division that has no result: 0 or NaN over zero is an invalid operation, while
// 5 over zero is a division by zero.
[[noreturn]] void divisionByZero(Extended dividend)
{
    if (dividend == 0 || std::isnan(dividend))
        throw rtl::EInvalidOp(u"Operación de coma flotante no válida"_s);
    throw rtl::EZeroDivide(u"División de coma flotante por cero"_s);
}

} // namespace

Extended TDtmGnLibre::RedondearFloat(Extended pExNumero, int16_t pSmPotenciaDiez) const
{
    // A negative power multiplies by the exact 10^-n instead of dividing by 10^n, which has no
    // exact binary form: 0.125 at -2 is the half it is and goes up to 0.13, where a division
    // by a binary 0.01 leaves 12.4999... and gives 0.12.
    const int n = pSmPotenciaDiez;
    // The power names the place that is kept: 1250 at 2 is scaled to 12.5, goes up to 13 because a
    // half is not below 0.5, and returns as 1300. At 0 the number is rounded to units.
    return bySize(pExNumero, [n](Extended x) {
        const Extended p = powerOfTen(std::abs(n));
        Extended q = n >= 0 ? x / p : x * p;
        q = rtl::Frac(q) < 0.5L ? rtl::Int(q) : rtl::Int(q) + 1;
        return n >= 0 ? q * p : q / p;
    });
}

// Rounds to a multiple of the step. 12 at 5 has the quotient 2.4, so trNormal and trPorAbajo give
// 10 and trPorArriba gives 15. Through bySize, "up" means away from zero: -12 becomes -15.
Extended TDtmGnLibre::RedondearValor(Extended pNumeroARedondear, int32_t pNumeroDeRedondeo,
                                     TTipoRedondeo pTipoRedondeo) const
{
    if (pNumeroDeRedondeo == 0)
        divisionByZero(pNumeroARedondear);
    // The step's sign plays no part. Converting before fabs keeps the lowest int32_t from
    // overflowing.
    const Extended step = std::fabs(Extended(pNumeroDeRedondeo));
    return bySize(pNumeroARedondear, [step, pTipoRedondeo](Extended x) {
        // Narrowing to double drops a tail that only Extended can hold, so a quotient a hair above
        // 3 counts as 3 and trPorArriba does not lift it to 4.
        double q = double(x / step);
        const double fraction = double(rtl::Frac(q));
        // An exact multiple skips the switch; otherwise trPorArriba would turn 15 at 5 into 20.
        if (fraction > 0) {
            switch (pTipoRedondeo) {
            case trNormal: q = fraction < 0.5 ? double(rtl::Int(q)) : double(rtl::Int(q)) + 1; break;
            case trPorArriba: q = double(rtl::Int(q)) + 1; break;
            case trPorAbajo: q = double(rtl::Int(q)); break;
            }
        }
        return step * q;
    });
}

// Rounds to cents in two stages, the third decimal first. 2.3449 has 34.49 cents; the fraction
// 0.49 makes the third decimal 5, so the result is 2.35, where a single rounding would give 2.34.
Extended TDtmGnLibre::RedondearVenez(Extended pExNumero) const
{
    return bySize(pExNumero, [](Extended x) {
        const int64_t whole = rtl::Trunc(x);
        const Extended cents = (x - whole) * 100;
        // The third decimal, rounded by the digits after it, from the cents' fraction held at
        // double precision.
        const double fraction = double(rtl::Frac(cents));
        const int64_t third = rtl::Round(Extended(fraction) * 10);
        if (third >= 5)
            x = whole + (rtl::Int(cents) + 1) / 100;
        const Extended y = x * 100;
        // Twice the fraction reaches 1 from a half upwards, which adds the cent. It also mends a y
        // of 234.999... left by the binary form of 2.35, which becomes 235 again.
        return (rtl::Int(y) + rtl::Int(2 * rtl::Frac(y))) / 100;
    });
}

Extended TDtmGnLibre::FormatearFloat(const QString &pStFormato, Extended pExNumero) const
{
    // The trip through text leaves just the digits that the format shows, so the format has to
    // produce text that StrToFloat can read.
    return rtl::StrToFloat(rtl::FormatFloat(pStFormato, pExNumero));
}

QString TDtmGnLibre::FormatFloatDef(const QString &Format, const rtl::Variant &Value, Extended Default) const
{
    // AsDouble is reached only for a value that passed EsNumero; the default gets the same format.
    if (EsNumero(Value))
        return rtl::FormatFloat(Format, Value.AsDouble());
    return rtl::FormatFloat(Format, Default);
}

QString TDtmGnLibre::FStFormatearFlotante(Extended PExValFlot) const
{
    QString text = rtl::FloatToStr(PExValFlot);
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    return text;
}

QString TDtmGnLibre::FormatearNumero(Extended pExNumero, const QString &pStSeparador, int16_t pSmDecimales) const
{
    if (!std::isfinite(pExNumero))
        throw rtl::EInvalidOp(u"Operación de coma flotante no válida"_s);
    const int decimals = std::max<int>(pSmDecimales, 0);
    // The decimal digits of the rounded number: value = 0.digits x 10^exponent.
    rtl::TFloatRec rec;
    // 1234.5 with two decimals has the digits 12345 and exponent 4, which gives 1234 and 50. For
    // 0.05 the digit is 5 and the exponent -1, so the whole part is empty and becomes 0, and the
    // fraction reads positions -1 and 0 as 05.
    rtl::FloatToDecimal(rec, pExNumero, 18, decimals);
    const QString digits = QString::fromLatin1(rec.Digits);
    const auto digitAt = [&](int i) { return i >= 0 && i < digits.size() ? digits.at(i) : QChar(u'0'); };

    QString whole;
    for (int i = 0; i < rec.Exponent; ++i)
        whole += digitAt(i);
    if (whole.isEmpty())
        whole = u"0"_s;
    // A number that rounds away to nothing has no digits and gets no minus sign.
    if (rec.Negative && !digits.isEmpty())
        whole.prepend(u'-');
    QString fraction;
    for (int i = 0; i < decimals; ++i)
        fraction += digitAt(rec.Exponent + i);
    return whole + pStSeparador + fraction;
}

TArrayVar TDtmGnLibre::IntersecRangNum(const rtl::Variant &pVrRango1Izq, const rtl::Variant &pVrRango1Der,
                                       const rtl::Variant &pVrRango2Izq, const rtl::Variant &pVrRango2Der) const
{
    using Order = rtl::Variant::Order;
    // The common range runs from the larger left end to the smaller right end: 1 to 5 with 3 to 9
    // gives 3 to 5. Ranges that touch at one value give that value twice.
    const rtl::Variant &low =
        rtl::Variant::Compare(pVrRango1Izq, pVrRango2Izq) == Order::Greater ? pVrRango1Izq : pVrRango2Izq;
    const rtl::Variant &high =
        rtl::Variant::Compare(pVrRango1Der, pVrRango2Der) == Order::Less ? pVrRango1Der : pVrRango2Der;
    const Order order = rtl::Variant::Compare(low, high);
    // Any other order, as for 1 to 2 with 5 to 9, means there is no common range and gives a pair
    // of nulls.
    if (order == Order::Less || order == Order::Equal)
        return {low, high};
    return {rtl::Variant::Null(), rtl::Variant::Null()};
}

QString TDtmGnLibre::CorregirLongitud(int16_t pSmLongitud, const QString &pStCadena, QChar pChTruncamiento,
                                      QChar pChRelleno, QChar pChJustificacion) const
{
    const qsizetype length = pStCadena.size();
    if (length == pSmLongitud)
        return pStCadena;
    if (length > pSmLongitud) {
        // QString::left and right take a negative count as the whole string, so a negative length
        // is raised to 0.
        const qsizetype keep = std::max<qsizetype>(pSmLongitud, 0);
        if (pChTruncamiento == u'D')
            return pStCadena.left(keep);
        if (pChTruncamiento == u'I')
            return pStCadena.right(keep);
        return QString();
    }
    const QString fill(pSmLongitud - length, pChRelleno);
    if (pChJustificacion == u'D')
        return fill + pStCadena;
    if (pChJustificacion == u'I')
        return pStCadena + fill;
    return QString();
}

TArrayPalabras TDtmGnLibre::SepararPalabras(const QString &pStFrase) const
{
    TArrayPalabras words;
    QString word;
    const auto flush = [&] {
        // The trim only decides whether there is a word, so repeated blanks add nothing; the word
        // itself is stored untrimmed.
        if (!rtl::Trim(word).isEmpty())
            words.append(word);
        word.clear();
    };
    for (const QChar c : pStFrase) {
        if (c == u' ')
            flush();
        else
            word += c;
    }
    // The last word has no blank after it to close it.
    flush();
    return words;
}

} // namespace support
