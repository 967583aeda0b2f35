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
// z zzz t tt am/pm a/p ampm c / : "..." '...'. Letters in either case.
RTL_API QString FormatDateTime(const QString &format, TDateTime value);
RTL_API QString FormatDateTime(const QString &format, TDateTime value, const TFormatSettings &fs);
RTL_API QString DateToStr(TDateTime value);
RTL_API QString TimeToStr(TDateTime value);
RTL_API QString DateTimeToStr(TDateTime value); // time part omitted at midnight
// Read a date (in the order of the short date format) and optional time. EConvertError on failure.
RTL_API bool TryStrToDate(const QString &text, TDateTime &value);
RTL_API bool TryStrToTime(const QString &text, TDateTime &value);
RTL_API bool TryStrToDateTime(const QString &text, TDateTime &value);
RTL_API TDateTime StrToDate(const QString &text);
RTL_API TDateTime StrToDateTime(const QString &text);

// --- Numbers as text -----------------------------------------------------------------------
// Pattern language: 0 # . , E+ E- e+ e- "..." '...' and up to three sections split by ';'.
// Rounds halves away from zero.
RTL_API QString FormatFloat(const QString &format, Extended value);
RTL_API QString FormatFloat(const QString &format, Extended value, const TFormatSettings &fs);
// General format, 15 significant digits, the settings' decimal separator.
RTL_API QString FloatToStr(Extended value);
RTL_API QString FloatToStr(Extended value, const TFormatSettings &fs);
RTL_API QString CurrToStr(double value);
// Text to number under the settings' decimal separator; blanks around are allowed.
RTL_API bool TryStrToFloat(const QString &text, Extended &value);
RTL_API bool TryStrToFloat(const QString &text, double &value);
RTL_API Extended StrToFloat(const QString &text);     // EConvertError
RTL_API bool TryStrToInt(const QString &text, int &value);   // decimal or $hex
RTL_API bool TryStrToInt64(const QString &text, int64_t &value);
RTL_API int StrToInt(const QString &text);            // EConvertError
RTL_API int64_t StrToInt64(const QString &text);
RTL_API int StrToIntDef(const QString &text, int def);
RTL_API QString IntToStr(int64_t value);

// Rounding as the original run time does it.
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
enum ReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
RTL_API QString StringReplace(const QString &s, const QString &oldPattern, const QString &newPattern,
                              int flags);
// The %s, %d and %.Nd forms (and %%). A missing or ill-kinded argument raises EConvertError.
RTL_API QString Format(const QString &format, std::initializer_list<Variant> args);

// --- File names and files -------------------------------------------------------------------
RTL_API QString ExtractFilePath(const QString &fileName); // with trailing delimiter
RTL_API QString ExtractFileName(const QString &fileName);
RTL_API QString ExtractFileExt(const QString &fileName);  // with its dot
RTL_API QString ChangeFileExt(const QString &fileName, const QString &ext);
RTL_API QString IncludeTrailingPathDelimiter(const QString &path);
RTL_API bool FileExists(const QString &fileName);
RTL_API bool ForceDirectories(const QString &dir);

} // namespace rtl
