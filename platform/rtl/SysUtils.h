#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/RtlExport.h"
#include "platform/rtl/Variant.h"

#include <QString>
#include <initializer_list>

namespace rtl {

using Extended = long double;

// --- Dates as text -------------------------------------------------------------------------
// The whole pattern language: d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy h hh n nn s ss
// z zzz t tt am/pm a/p ampm c / : "..." '...'. Letters in either case; m right after h or hh
// (other letters reset that) is minutes; a run counts identical characters only. An empty
// pattern is c. Names and formats nest two levels deep at most. A value that is not a finite
// number raises EConvertError; a date outside years 1..9999 writes its date parts as 0.
RTL_API QString FormatDateTime(const QString &format, TDateTime value);
RTL_API QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &fs);
RTL_API QString DateToStr(TDateTime value);     // short date format
RTL_API QString TimeToStr(TDateTime value);     // long time format
RTL_API QString DateTimeToStr(TDateTime value); // time part omitted at midnight
// Read a date and optional time. Date: two or three numbers split by the date separator, in the
// order of the short date format (day, month, year for the defaults); without a year the
// current one; a year of one or two digits falls within the century window. Time: hours, then
// optional minutes, seconds and fraction (after the decimal separator), with an optional AM/PM
// marker (the settings' or "AM"/"PM") before or after. Blanks (U+0020) around the parts.
RTL_API bool TryStrToDate(const QString &text, TDateTime &value);
RTL_API bool TryStrToTime(const QString &text, TDateTime &value);
RTL_API bool TryStrToDateTime(const QString &text, TDateTime &value);
// EConvertError on failure.
RTL_API TDateTime StrToDate(const QString &text);
RTL_API TDateTime StrToDateTime(const QString &text);
RTL_API TDateTime StrToTime(const QString &text);

// --- Numbers as text -----------------------------------------------------------------------
// Pattern language: 0 # . , E+ E- e+ e- "..." '...' and up to three sections split by ';'
// (positive;negative;zero). Rounds halves away from zero, on at most 18 significant digits.
// A value that the chosen section rounds to zero is written as zero (zero section, no sign).
// An empty pattern or positive section writes the general format of FloatToStr.
RTL_API QString FormatFloat(const QString &format, Extended value);
RTL_API QString FormatFloat(const QString &format, Extended value, const TFormatSettings &fs);
// General format, 15 significant digits, the settings' decimal separator.
RTL_API QString FloatToStr(Extended value);
RTL_API QString FloatToStr(Extended value, const TFormatSettings &fs);
// Currency text: the value at four decimals at most (halves to even), no exponent.
// EConvertError outside the currency range.
RTL_API QString CurrToStr(double value);

// Decimal digits of a value: Value = 0.Digits x 10^Exponent, Digits without trailing zeros,
// at most `precision` (1..18) significant digits and `decimals` digits after the point, the
// last one rounded half away from zero. Zero has no digits, Exponent 0 and is never negative;
// infinities carry Exponent kFloatInf and Digits "INF", NaN kFloatNan and "NAN".
struct RTL_API TFloatRec
{
    int Exponent = 0;
    bool Negative = false;
    char Digits[21] = {};
};
constexpr int kFloatInf = 0x7FFF;
constexpr int kFloatNan = 0x8000;
RTL_API void FloatToDecimal(TFloatRec &result, Extended value, int precision, int decimals);

// The four text forms of FloatToStrF. General: fixed while the exponent fits `precision` and
// the value is at least 0.0001, else scientific with at least `digits` exponent digits (no
// plus sign). Exponent: `precision` mantissa digits, signed exponent of at least `digits`
// digits. Fixed and Number: exactly `digits` decimals; Number groups thousands.
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };
RTL_API QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);
RTL_API QString FloatToStrF(Extended value, TFloatFormat format, int precision, int digits,
                            const TFormatSettings &fs);
// Text to number under the settings' decimal separator; blanks around are allowed.
RTL_API bool TryStrToFloat(const QString &text, Extended &value);
RTL_API bool TryStrToFloat(const QString &text, double &value);
// Blanks are U+0020; an exponent (E or e, optional sign) is accepted; no thousands separators.
RTL_API bool TryStrToFloat(const QString &text, Extended &value, const TFormatSettings &fs);
RTL_API Extended StrToFloat(const QString &text);     // EConvertError
RTL_API Extended StrToFloatDef(const QString &text, Extended def);
// Leading blanks, an optional sign, then decimal digits or hexadecimal digits after $, 0x or x.
// Hexadecimal takes the full unsigned range of the type and wraps ($FFFFFFFF is -1).
RTL_API bool TryStrToInt(const QString &text, int &value);   // decimal or $hex
RTL_API bool TryStrToInt64(const QString &text, int64_t &value);
RTL_API int StrToInt(const QString &text);            // EConvertError
RTL_API int64_t StrToInt64(const QString &text);      // EConvertError
RTL_API int StrToIntDef(const QString &text, int def);
RTL_API int64_t StrToInt64Def(const QString &text, int64_t def);
RTL_API QString IntToStr(int64_t value);
RTL_API QString IntToHex(int64_t value, int digits);  // upper case, at least `digits` digits

// Rounding as the original run time does it.
// Round and Trunc raise EInvalidOp for NaN, infinities and values outside 64 bits.
RTL_API int64_t Round(Extended value);   // halves to even
RTL_API int64_t Trunc(Extended value);   // toward zero
RTL_API Extended Frac(Extended value);   // carries the sign
RTL_API Extended Int(Extended value);

// --- Text -----------------------------------------------------------------------------------
RTL_API QString Trim(const QString &s);       // every character <= U+0020 at both ends
RTL_API QString TrimLeft(const QString &s);
RTL_API QString TrimRight(const QString &s);
RTL_API QString UpperCase(const QString &s);  // a..z only
RTL_API QString LowerCase(const QString &s);  // A..Z only
// Letter case ignored (any letter); true when equal.
RTL_API bool SameText(const QString &a, const QString &b);
// Negative, zero or positive, ignoring the case of A..Z only.
RTL_API int CompareText(const QString &a, const QString &b);
// The text in single quotes, inner quotes doubled.
RTL_API QString QuotedStr(const QString &s);
enum ReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Left to right, without looking again at replaced text; an empty pattern changes nothing.
RTL_API QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                              int flags);
// The %s, %d and %.Nd forms (and %%). A missing or ill-kinded argument raises EConvertError.
// Full form: %[index:][-][width][.precision]type; width, precision and index may be * (taken
// from the arguments). Types: d (integer kinds), u, x (upper case), s (any scalar; Null and
// empty give ""), f, n, e, g (numbers).
RTL_API QString Format(const QString &format, std::initializer_list<Variant> args);

// --- File names and files -------------------------------------------------------------------
// Names are split at '/' and also at '\\' (names written for the original platform); new
// delimiters are written as '/'.
constexpr char16_t PathDelim = u'/';
RTL_API QString ExtractFilePath(const QString &fileName); // with trailing delimiter
RTL_API QString ExtractFileDir(const QString &fileName);  // without it
RTL_API QString ExtractFileName(const QString &fileName);
RTL_API QString ExtractFileExt(const QString &fileName);  // with its dot
RTL_API QString ChangeFileExt(const QString &fileName, const QString &ext);
// The empty path stays empty (it names the current folder, not the root).
RTL_API QString IncludeTrailingPathDelimiter(const QString &path);
RTL_API QString ExcludeTrailingPathDelimiter(const QString &path);
RTL_API bool FileExists(const QString &fileName);        // a file, not a folder
RTL_API bool DirectoryExists(const QString &dir);
// Creates the folder and every missing parent; false when that fails or the name is empty.
RTL_API bool ForceDirectories(const QString &dir);

} // namespace rtl
