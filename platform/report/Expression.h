#pragma once

#include "platform/report/ReportExport.h"
#include "platform/rtl/Variant.h"

#include <QString>

namespace report {

// What the names of an expression stand for, while a report runs.
class REPORT_API IExpressionScope
{
public:
    virtual ~IExpressionScope();
    // A name written bare (PAGE#, gStCodUsua) or between angle brackets (<LINE>), as written.
    virtual rtl::Variant Name(const QString &name) = 0;
    // A column of a dataset link: Link."COLUMN" or <Link."COLUMN">.
    virtual rtl::Variant Column(const QString &link, const QString &column) = 0;
};

// The expressions of layouts, in the notation of Pascal: numbers, 'texts' (also "texts"),
// True/False, names, columns, parentheses and the operators
//   not, unary - and +;  * / div mod and;  + - or xor;  = <> < > <= >=
// (keywords in any letter case). Texts join with +; div and mod work on whole numbers;
// and, or, xor are logical on Booleans and bitwise on whole numbers. An expression that
// cannot be read raises rtl::Exception naming it; a division by zero raises rtl::EZeroDivide.
class REPORT_API TExpression
{
public:
    static rtl::Variant Evaluate(const QString &expression, IExpressionScope &scope);
    // True when the expression's value is true or a non-zero number; null and empty are false.
    static bool IsTrue(const QString &expression, IExpressionScope &scope);
    // The text with every [expression] replaced by its value's text. Brackets nest; quoted
    // texts inside an expression may hold brackets. A '[' without its ']' prints as it is.
    static QString Expand(const QString &text, IExpressionScope &scope);
    // How a value prints: null and empty as nothing, a date-time by the format settings (a
    // date without time as a date, a time without date as a time), numbers as FloatToStr.
    static QString ToText(const rtl::Variant &value);
};

} // namespace report
