/*
 * Evaluates Pascal-style expressions and fills them into texts. A recursive-descent parser
 * computes values while it reads, with no syntax tree: relation calls additive, additive calls
 * term, term calls factor, and factor returns to relation for parentheses. All of them advance one
 * shared position in the text, and names are resolved through the caller's scope the moment they
 * are read. Expand finds the bracketed parts, evaluates each one and prints it through ToText; a
 * failure in one expression leaves Expand as an exception.
 */
#include "platform/report/Expression.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <cmath>

namespace report {

// Defined out of line, so the class's vtable is emitted here once instead of in every user of the
// header.
IExpressionScope::~IExpressionScope() = default;

namespace {

using rtl::Variant;

// Booleans are excluded, so arithmetic that involves one goes through AsDouble instead of staying
// whole.
bool isWhole(const Variant &v)
{
    return v.IsOrdinal() && v.BaseType() != rtl::varBoolean;
}

bool isBool(const Variant &v)
{
    return v.BaseType() == rtl::varBoolean;
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// '#' may follow the first character but not begin a name, which lets PAGE# be read as one name.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

class Parser
{
public:
    Parser(const QString &text, IExpressionScope &scope) : m_text(text), m_scope(scope) {}

    // Whatever is left after a complete relation is an error, so "1 2" is rejected instead of
    // giving 1. A Parser is good for one run, because the position is not reset.
    Variant Run()
    {
        Variant v = relation();
        skipBlanks();
        if (m_pos < m_text.size())
            fail();
        return v;
    }

private:
    [[noreturn]] void fail() const
    {
        throw rtl::Exception(QStringLiteral("Expresión no válida: %1").arg(m_text));
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    // Skips blanks even when the symbol does not match. Near the end of the text mid returns fewer
    // characters, so the comparison fails without a bounds check.
    bool peekSymbol(const QString &symbol)
    {
        skipBlanks();
        return m_text.mid(m_pos, symbol.size()) == symbol;
    }

    bool symbol(const QString &symbol)
    {
        if (!peekSymbol(symbol))
            return false;
        m_pos += symbol.size();
        return true;
    }

    // A keyword: the word in any letter case, not followed by a name character.
    bool keyword(const QString &word)
    {
        skipBlanks();
        if (m_text.mid(m_pos, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype end = m_pos + word.size();
        // Without this test "order" would be read as the operator "or" followed by "der".
        if (end < m_text.size() && isIdentChar(m_text.at(end)))
            return false;
        m_pos = end;
        return true;
    }

    // Lowest precedence. As in Pascal, "a = 1 and b = 2" groups as (a = (1 and b)) = 2, so
    // comparisons joined by and/or need parentheses.
    Variant relation()
    {
        Variant left = additive();
        for (;;) {
            // Two-character operators first.
            int op = 0;
            if (symbol(QStringLiteral("<>")))
                op = 1;
            else if (symbol(QStringLiteral("<=")))
                op = 2;
            else if (symbol(QStringLiteral(">=")))
                op = 3;
            else if (symbol(QStringLiteral("=")))
                op = 4;
            else if (symbol(QStringLiteral("<")))
                op = 5;
            else if (symbol(QStringLiteral(">")))
                op = 6;
            if (!op)
                return left;
            const Variant right = additive();
            // Any outcome other than Equal makes <> true; the other operators need a specific
            // outcome.
            const Variant::Order o = Variant::Compare(left, right);
            bool r = false;
            switch (op) {
            case 1: r = o != Variant::Order::Equal; break;
            case 2: r = o == Variant::Order::Less || o == Variant::Order::Equal; break;
            case 3: r = o == Variant::Order::Greater || o == Variant::Order::Equal; break;
            case 4: r = o == Variant::Order::Equal; break;
            case 5: r = o == Variant::Order::Less; break;
            case 6: r = o == Variant::Order::Greater; break;
            }
            // The Boolean becomes the left operand of the next comparison, so "1 < 2 = True" is
            // read as (1 < 2) = True.
            left = Variant(r);
        }
    }

    Variant additive()
    {
        Variant left = term();
        for (;;) {
            if (symbol(QStringLiteral("+"))) {
                const Variant right = term();
                // One text operand is enough to join: '1' + 2 gives "12". Two whole numbers stay
                // whole, and other pairs are added as doubles.
                if (left.IsString() || right.IsString())
                    left = Variant(rtl::VarToStr(left) + rtl::VarToStr(right));
                else if (isWhole(left) && isWhole(right))
                    left = Variant(static_cast<long long>(left.AsInt64() + right.AsInt64()));
                else
                    left = Variant(left.AsDouble() + right.AsDouble());
            } else if (symbol(QStringLiteral("-"))) {
                const Variant right = term();
                if (isWhole(left) && isWhole(right))
                    left = Variant(static_cast<long long>(left.AsInt64() - right.AsInt64()));
                else
                    left = Variant(left.AsDouble() - right.AsDouble());
            } else if (keyword(QStringLiteral("or"))) {
                // Both operands are evaluated before they are combined, since the parser can pass
                // over text only by evaluating it. There is no short circuit: "(x <> 0) and (1 / x
                // > 1)" still raises EZeroDivide when x is 0.
                left = logical(left, term(), 'o');
            } else if (keyword(QStringLiteral("xor"))) {
                left = logical(left, term(), 'x');
            } else {
                return left;
            }
        }
    }

    Variant term()
    {
        Variant left = factor();
        for (;;) {
            if (symbol(QStringLiteral("*"))) {
                const Variant right = factor();
                if (isWhole(left) && isWhole(right))
                    left = Variant(static_cast<long long>(left.AsInt64() * right.AsInt64()));
                else
                    left = Variant(left.AsDouble() * right.AsDouble());
            } else if (symbol(QStringLiteral("/"))) {
                const Variant right = factor();
                // "/" divides as doubles even for two whole numbers, so 7 / 2 is 3.5, while 7 div
                // 2 is 3.
                const double d = right.AsDouble();
                if (d == 0)
                    throw rtl::EZeroDivide(QStringLiteral("División por cero en la expresión %1").arg(m_text));
                left = Variant(left.AsDouble() / d);
            } else if (const bool isDiv = keyword(QStringLiteral("div")); isDiv || keyword(QStringLiteral("mod"))) {
                // "mod" is tried only after "div" has failed to match, so isDiv alone tells which
                // keyword was read.
                const bool isMod = !isDiv;
                const Variant right = factor();
                const int64_t d = right.AsInt64();
                if (d == 0)
                    throw rtl::EZeroDivide(QStringLiteral("División por cero en la expresión %1").arg(m_text));
                const int64_t n = left.AsInt64();
                // Division truncates toward zero and the remainder takes the sign of the left
                // operand: -7 div 2 is -3 and -7 mod 2 is -1.
                left = Variant(static_cast<long long>(isMod ? n % d : n / d));
            } else if (keyword(QStringLiteral("and"))) {
                left = logical(left, factor(), 'a');
            } else {
                return left;
            }
        }
    }

    // One Boolean operand makes the whole operation logical, and the other is converted with
    // AsBoolean. Otherwise the bits are combined: 6 and 3 gives 2, 6 xor 3 gives 5.
    static Variant logical(const Variant &a, const Variant &b, char op)
    {
        if (isBool(a) || isBool(b)) {
            const bool x = a.AsBoolean();
            const bool y = b.AsBoolean();
            return Variant(op == 'a' ? (x && y) : op == 'o' ? (x || y) : (x != y));
        }
        const int64_t x = a.AsInt64();
        const int64_t y = b.AsInt64();
        return Variant(static_cast<long long>(op == 'a' ? (x & y) : op == 'o' ? (x | y) : (x ^ y)));
    }

    // Reads 'it''s' as it's and leaves the position just after the closing quote. The other kind
    // of quote is an ordinary character inside, and a text that never closes is an error.
    QString quoted(QChar quote)
    {
        // m_pos is on the opening quote; a doubled quote stands for one.
        QString out;
        ++m_pos;
        for (;;) {
            if (m_pos >= m_text.size())
                fail();
            const QChar c = m_text.at(m_pos++);
            if (c == quote) {
                if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    // After a link's name: ."COLUMN"
    bool columnSuffix(QString &column)
    {
        // The position is put back when no dot follows, so the caller goes on as if nothing had
        // been read. Once a dot is seen there is no way back: a quoted column must follow, and
        // Link.COLUMN is an error.
        const qsizetype save = m_pos;
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'.') {
            ++m_pos;
            skipBlanks();
            if (m_pos < m_text.size() && m_text.at(m_pos) == u'"') {
                column = quoted(u'"');
                return true;
            }
            fail();
        }
        m_pos = save;
        return false;
    }

    // Reads one operand. Signs and "not" apply to the next factor only, so they bind tighter than
    // any binary operator: "-2 * 3" is (-2) * 3, and "not a = b" is (not a) = b.
    Variant factor()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            fail();
        const QChar c = m_text.at(m_pos);
        if (c == u'(') {
            ++m_pos;
            Variant v = relation();
            if (!symbol(QStringLiteral(")")))
                fail();
            return v;
        }
        if (c == u'\'' || c == u'"')
            return Variant(quoted(c));
        if (c.isDigit())
            return number();
        // Here '<' can only open a bracketed name, because relation takes the comparison sign
        // after a complete operand. In "<LINE>>5" the first '>' closes the name and the second one
        // compares.
        if (c == u'<')
            return angled();
        if (c == u'-') {
            ++m_pos;
            const Variant v = factor();
            return isWhole(v) ? Variant(static_cast<long long>(-v.AsInt64())) : Variant(-v.AsDouble());
        }
        if (c == u'+') {
            ++m_pos;
            return factor();
        }
        if (keyword(QStringLiteral("not"))) {
            const Variant v = factor();
            // Logical for a Boolean, bitwise for anything else: not 5 gives -6.
            return isBool(v) ? Variant(!v.AsBoolean()) : Variant(static_cast<long long>(~v.AsInt64()));
        }
        if (keyword(QStringLiteral("true")))
            return Variant(true);
        if (keyword(QStringLiteral("false")))
            return Variant(false);
        // Must come after the keyword tests, or not, true and false would be looked up as names in
        // the scope.
        if (isIdentStart(c)) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && isIdentChar(m_text.at(m_pos)))
                ++m_pos;
            const QString name = m_text.mid(start, m_pos - start);
            QString column;
            if (columnSuffix(column))
                return m_scope.Column(name, column);
            skipBlanks();
            // The notation has no function calls, so a parenthesis after a name gets its own
            // message.
            if (m_pos < m_text.size() && m_text.at(m_pos) == u'(')
                throw rtl::Exception(QStringLiteral("Función desconocida %1 en la expresión %2").arg(name, m_text));
            return m_scope.Name(name);
        }
        fail();
    }

    Variant number()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
            ++m_pos;
        bool real = false;
        // The dot belongs to the number only when a digit follows it.
        if (m_pos + 1 < m_text.size() && m_text.at(m_pos) == u'.' && m_text.at(m_pos + 1).isDigit()) {
            real = true;
            ++m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                ++m_pos;
        }
        if (m_pos < m_text.size() && (m_text.at(m_pos) == u'e' || m_text.at(m_pos) == u'E')) {
            qsizetype p = m_pos + 1;
            if (p < m_text.size() && (m_text.at(p) == u'+' || m_text.at(p) == u'-'))
                ++p;
            // The exponent is taken only when it has digits: "2e3" is the real 2000, while "2e"
            // stops after the 2 and leaves the letter to be rejected later.
            if (p < m_text.size() && m_text.at(p).isDigit()) {
                real = true;
                m_pos = p;
                while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                    ++m_pos;
            }
        }
        const QString digits = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (!real) {
            const qlonglong n = digits.toLongLong(&ok);
            if (ok)
                return Variant(static_cast<long long>(n));
        }
        // Whole numbers too large for 64 bits also arrive here and become doubles, as
        // 9223372036854775808 does.
        const double d = digits.toDouble(&ok);
        if (!ok)
            fail();
        return Variant(d);
    }

    // <name> or <link."COLUMN">
    Variant angled()
    {
        ++m_pos;
        const qsizetype start = m_pos;
        // Stops at '>' or at the dot before a column. Blanks inside the name are kept, those
        // around it are trimmed, and a '>' within the quoted column is harmless because quoted
        // reads it.
        while (m_pos < m_text.size() && m_text.at(m_pos) != u'>' && m_text.at(m_pos) != u'.')
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start).trimmed();
        if (name.isEmpty() || m_pos >= m_text.size())
            fail();
        QString column;
        const bool isColumn = columnSuffix(column);
        if (!symbol(QStringLiteral(">")))
            fail();
        return isColumn ? m_scope.Column(name, column) : m_scope.Name(name);
    }

    // Held by reference, so the text and the scope must outlive the parser.
    const QString &m_text;
    IExpressionScope &m_scope;
    qsizetype m_pos = 0;
};

// Index of the ']' that closes the '[' at open, or -1.
qsizetype closingBracket(const QString &text, qsizetype open)
{
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            // A doubled quote closes and at once reopens the text, so it needs no case of its own.
            // Brackets between quotes are not counted: in "[a + ']']" the last bracket closes.
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"')
            quote = c;
        else if (c == u'[')
            ++depth;
        else if (c == u']' && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace

Variant TExpression::Evaluate(const QString &expression, IExpressionScope &scope)
{
    return Parser(expression, scope).Run();
}

bool TExpression::IsTrue(const QString &expression, IExpressionScope &scope)
{
    const Variant v = Evaluate(expression, scope);
    // Null and empty values are settled before any conversion is tried.
    if (v.IsEmptyOrNull())
        return false;
    if (v.IsNumeric())
        return v.AsDouble() != 0;
    return v.AsBoolean();
}

QString TExpression::Expand(const QString &text, IExpressionScope &scope)
{
    QString out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf(u'[', pos);
        if (open < 0) {
            out += QStringView(text).mid(pos);
            break;
        }
        const qsizetype close = closingBracket(text, open);
        if (close < 0) {
            // The rest is copied as it stands and the scan ends, so later brackets are not
            // expanded either.
            out += QStringView(text).mid(pos);
            break;
        }
        out += QStringView(text).mid(pos, open - pos);
        const QString expression = text.mid(open + 1, close - open - 1);
        // Empty brackets are no expression and are printed unchanged.
        if (expression.trimmed().isEmpty())
            out += QStringView(text).mid(open, close - open + 1);
        else
            out += ToText(Evaluate(expression, scope));
        // Continues in the source text after the bracket, so brackets inside an inserted value are
        // not expanded again.
        pos = close + 1;
    }
    return out;
}

QString TExpression::ToText(const rtl::Variant &value)
{
    if (value.IsEmptyOrNull())
        return QString();
    if (value.BaseType() == rtl::varDate) {
        const double d = value.AsDateTime();
        // With no whole days, 0.5 prints as a time. Exactly 0 is excluded and prints as a date
        // through the next test; 45000.5 prints both parts.
        if (std::trunc(d) == 0 && d != 0)
            return rtl::TimeToStr(d);
        if (d == std::trunc(d))
            return rtl::DateToStr(d);
        return rtl::DateTimeToStr(d);
    }
    if (value.IsFloat())
        return rtl::FloatToStr(rtl::Extended(value.AsDouble()));
    return value.AsString();
}

} // namespace report
