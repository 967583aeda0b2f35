/*
 * Turns field types into readable names and sorts them into groups: whole numbers, floating and
 * decimal numbers, date-times, short texts, memos and binary data. The functions hold no state and
 * can be called in any order. Each listed type except ftUnknown belongs to exactly one group, so
 * the order in which a caller tests the groups does not matter.
 */
#include "platform/db/FieldType.h"

namespace db {

QString FieldTypeName(TFieldType type)
{
    // There is no default case, so a compiler that checks switches can warn about an enumerator
    // added without a name.
    switch (type) {
    case ftUnknown: return QStringLiteral("Unknown");
    case ftString: return QStringLiteral("String");
    case ftSmallint: return QStringLiteral("SmallInt");
    case ftInteger: return QStringLiteral("Integer");
    case ftWord: return QStringLiteral("Word");
    case ftBoolean: return QStringLiteral("Boolean");
    case ftFloat: return QStringLiteral("Float");
    case ftCurrency: return QStringLiteral("Currency");
    case ftBCD: return QStringLiteral("BCD");
    case ftDate: return QStringLiteral("Date");
    case ftTime: return QStringLiteral("Time");
    case ftDateTime: return QStringLiteral("DateTime");
    case ftBytes: return QStringLiteral("Bytes");
    case ftVarBytes: return QStringLiteral("VarBytes");
    case ftAutoInc: return QStringLiteral("AutoInc");
    case ftBlob: return QStringLiteral("Blob");
    case ftMemo: return QStringLiteral("Memo");
    case ftGraphic: return QStringLiteral("Graphic");
    case ftFmtMemo: return QStringLiteral("FmtMemo");
    case ftFixedChar: return QStringLiteral("FixedChar");
    case ftWideString: return QStringLiteral("WideString");
    case ftLargeint: return QStringLiteral("LargeInt");
    case ftTimeStamp: return QStringLiteral("TimeStamp");
    case ftFMTBcd: return QStringLiteral("FMTBcd");
    case ftFixedWideChar: return QStringLiteral("FixedWideChar");
    case ftWideMemo: return QStringLiteral("WideMemo");
    case ftLongWord: return QStringLiteral("LongWord");
    case ftShortint: return QStringLiteral("ShortInt");
    case ftByte: return QStringLiteral("Byte");
    case ftExtended: return QStringLiteral("Extended");
    case ftSingle: return QStringLiteral("Single");
    }
    // Reached only by a value outside the cases above, such as a cast integer; it reads the same
    // as ftUnknown.
    return QStringLiteral("Unknown");
}

// ftAutoInc and ftBoolean count as whole numbers here, so a caller that treats Booleans
// differently must test for ftBoolean first.
bool IsIntegerType(TFieldType t)
{
    switch (t) {
    case ftSmallint: case ftInteger: case ftWord: case ftAutoInc: case ftLargeint:
    case ftLongWord: case ftShortint: case ftByte: case ftBoolean:
        return true;
    default:
        return false;
    }
}

// The decimal types ftCurrency, ftBCD and ftFMTBcd are grouped with the binary floating ones.
bool IsFloatType(TFieldType t)
{
    return t == ftFloat || t == ftCurrency || t == ftBCD || t == ftFMTBcd || t == ftExtended || t == ftSingle;
}

bool IsDateTimeType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime || t == ftTimeStamp;
}

// Memos are left out; they answer only to IsMemoType.
bool IsTextType(TFieldType t)
{
    return t == ftString || t == ftFixedChar || t == ftWideString || t == ftFixedWideChar;
}

bool IsMemoType(TFieldType t)
{
    return t == ftMemo || t == ftFmtMemo || t == ftWideMemo;
}

bool IsBinaryType(TFieldType t)
{
    return t == ftBlob || t == ftGraphic || t == ftBytes || t == ftVarBytes;
}

} // namespace db
