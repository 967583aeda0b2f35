/*
 * Checks the small expression language of the reports: evaluation to a value, truth of a
 * condition, expansion of bracketed parts in a text, and printing of values. Expressions take
 * their data from a scope object, here a map that also logs what it was asked, so a test can see
 * both the result and the lookups behind it. Malformed input has to raise instead of giving a
 * partial value.
 */
#include "platform/report/Expression.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using report::TExpression;

// Names from a map (LINE, TITLE...), columns as "link.column".
class MapScope : public report::IExpressionScope
{
public:
    QMap<QString, rtl::Variant> names;
    QStringList asked;
    rtl::Variant Name(const QString &name) override
    {
        // Logged before the lookup, so names missing from the map are recorded too.
        asked << name;
        return names.value(name, rtl::Variant::Null());
    }
    rtl::Variant Column(const QString &link, const QString &column) override
    {
        asked << link + u'.' + column;
        // The reply spells out its arguments with a slash: Lines/TXT shows that link and column
        // arrived separately and without the quotes.
        return rtl::Variant(link + u'/' + column);
    }
};

TEST(ExpressionTest, ValuesOfExpressions)
{
    struct Case
    {
        const char16_t *expression;
        QString expected;   // as printed
    };
    // The less obvious rules: mod takes the sign of the left operand (-7 mod 2 is -1), and works
    // bitwise on integers (6 and 3 is 110 and 011, giving 010 = 2) but logically on booleans, a
    // doubled quote stands for one, and a column reads the same with or without angle brackets. A
    // null value prints as an empty text.
    const Case cases[] = {
        {u"1 + 2 * 3", u"7"_s},
        {u"(1 + 2) * 3", u"9"_s},
        {u"10 div 3", u"3"_s},
        {u"10 MOD 3", u"1"_s},
        {u"-7 mod 2", u"-1"_s},
        {u"7 / 2", u"3.5"_s},
        {u"'a' + 'b''c'", u"ab'c"_s},
        {u"\"texto\"", u"texto"_s},
        {u"not True", u"False"_s},
        {u"True and not False", u"True"_s},
        {u"6 and 3", u"2"_s},
        {u"1 < 2", u"True"_s},
        {u"2 <= 1", u"False"_s},
        {u"'b' >= 'a'", u"True"_s},
        {u"<LINE> + 1", u"4"_s},
        {u"(<LINE> MOD 2)<>0", u"True"_s},
        {u"<Lines.\"TXT\">", u"Lines/TXT"_s},
        {u"Lines.\"TXT\"", u"Lines/TXT"_s},
        {u"TITLE", u"Informe"_s},
        {u"MISSING", QString()},
    };
    MapScope scope;
    scope.names.insert(u"LINE"_s, rtl::Variant(3));
    scope.names.insert(u"TITLE"_s, rtl::Variant(u"Informe"_s));
    for (const Case &c : cases) {
        const QString expression = QString::fromUtf16(c.expression);
        SCOPED_TRACE(expression.toStdString());
        EXPECT_EQ(TExpression::ToText(TExpression::Evaluate(expression, scope)), c.expected);
    }
}

TEST(ExpressionTest, OddLinesByTheHighlightCondition)
{
    MapScope scope;
    for (int line = 1; line <= 6; ++line) {
        scope.names.insert(u"LINE"_s, rtl::Variant(line));
        EXPECT_EQ(TExpression::IsTrue(u"(<LINE> MOD 2)<>0"_s, scope), line % 2 == 1) << line;
    }
    // A null condition counts as false and a nonzero number as true, so neither needs an explicit
    // comparison.
    EXPECT_FALSE(TExpression::IsTrue(u"MISSING"_s, scope));
    EXPECT_TRUE(TExpression::IsTrue(u"5"_s, scope));
}

TEST(ExpressionTest, ExpandReplacesEveryBracketedPart)
{
    struct Case
    {
        const char16_t *text;
        QString expected;
    };
    // A bracket without its partner and an empty pair stay as they are. In [ 'a]b' ] the first
    // closing bracket lies inside a quoted string and does not end the expression. Markup outside
    // brackets passes through untouched.
    const Case cases[] = {
        {u"NIT: [Empresa.\"NIT\"]", u"NIT: Empresa/NIT"_s},
        {u"[TITLE] - [LINE]", u"Informe - 3"_s},
        {u"sin expresiones", u"sin expresiones"_s},
        {u"abre [ sin cerrar", u"abre [ sin cerrar"_s},
        {u"vacío []", u"vacío []"_s},
        {u"[ 'a]b' ]", u"a]b"_s},
        {u"[MISSING]x", u"x"_s},
        {u"<b>[LINE]:</b>  texto", u"<b>3:</b>  texto"_s},
    };
    MapScope scope;
    scope.names.insert(u"LINE"_s, rtl::Variant(3));
    scope.names.insert(u"TITLE"_s, rtl::Variant(u"Informe"_s));
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TExpression::Expand(text, scope), c.expected);
    }
}

TEST(ExpressionTest, NamesReachTheScopeAsWritten)
{
    MapScope scope;
    // Upper and lower case must reach the scope unchanged, since the scope decides whether two
    // spellings are the same name. Angle brackets are removed, while # stays part of the name.
    TExpression::Expand(u"[gStCodUsua] [GSTCODUSUA] [<Line#>]"_s, scope);
    EXPECT_EQ(scope.asked, QStringList({u"gStCodUsua"_s, u"GSTCODUSUA"_s, u"Line#"_s}));
}

TEST(ExpressionTest, UnreadableExpressionsRaise)
{
    MapScope scope;
    // In order: a missing operand, an unclosed parenthesis, an unclosed string, a column without
    // quotes, an unclosed angle bracket, two values without an operator, a function call and a
    // stray character.
    for (const char16_t *bad : {u"1 +", u"(1", u"'abierto", u"Lines.TXT", u"<LINE", u"1 2", u"Upper('a')", u"%"}) {
        SCOPED_TRACE(QString::fromUtf16(bad).toStdString());
        EXPECT_THROW(TExpression::Evaluate(QString::fromUtf16(bad), scope), rtl::Exception);
    }
    EXPECT_THROW(TExpression::Evaluate(u"1 div 0"_s, scope), rtl::EZeroDivide);
    // Real division raises as well, rather than yielding the infinity of plain floating point.
    EXPECT_THROW(TExpression::Evaluate(u"1 / 0"_s, scope), rtl::EZeroDivide);
}

TEST(ExpressionTest, DatesPrintByTheFormatSettings)
{
    // Whole days print as a date alone, a value below one day as a time alone, and a value with
    // both parts as both.
    const rtl::TDateTime day = rtl::EncodeDate(2025, 3, 1);
    const rtl::TDateTime time = rtl::EncodeTime(8, 5, 9, 0);
    EXPECT_EQ(TExpression::ToText(rtl::Variant::FromDate(day)), rtl::DateToStr(day));
    EXPECT_EQ(TExpression::ToText(rtl::Variant::FromDate(time)), rtl::TimeToStr(time));
    EXPECT_EQ(TExpression::ToText(rtl::Variant::FromDate(day + time)), rtl::DateTimeToStr(day + time));
    // A whole number held in a double prints without exponent or decimals.
    EXPECT_EQ(TExpression::ToText(rtl::Variant(900123456.0)), u"900123456"_s);
    EXPECT_EQ(TExpression::ToText(rtl::Variant::Null()), QString());
}

} // namespace
