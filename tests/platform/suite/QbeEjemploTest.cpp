/*
 * Checks how query-by-example lines become an SQL condition and how that condition is joined to an
 * existing query. Construir turns each filled line into a comparison, with the values either as
 * named parameters or as escaped literals, and UnirCondicion puts the result in the right place in
 * the query text. ValidarLinea reports a bad value as a message, while Construir raises for the
 * same line. Tests that depend on date or number formats reset the format settings first.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/QbeEjemplo.h"
#include "platform/suite/VrDBQbe.h"

#include <gtest/gtest.h>

using suite::TQbeEjemplo;
using suite::TQbeLinea;
using suite::TVrDBQbe;
using namespace Qt::StringLiterals;

namespace {

// Converts to std::string so that gtest prints readable text when a comparison fails.
std::string S(const QString &s) { return s.toStdString(); }

// The title is set to the field name, so a message that uses either one contains the text the
// tests look for.
TQbeLinea Linea(const QString &campo, db::TFieldType tipo, const QString &op, const QString &valor)
{
    TQbeLinea l;
    l.Campo = campo;
    l.Titulo = campo;
    l.Tipo = tipo;
    l.Operador = op;
    l.Valor = valor;
    return l;
}

} // namespace

// How a condition joins the query text.
TEST(UnirCondicion, JoinsWhereTheQueryAllows)
{
    struct Case { const char16_t *text; const char16_t *cond; const char16_t *expected; };
    // The word that starts the condition is only a hint: WHERE or AND follows from the query's own
    // outer level, so a where inside a name, a literal or a subquery does not count. The brackets
    // around an OR matter because AND binds tighter: B = 1 OR C = 2 AND 1=0 would still return the
    // rows with B = 1. A UNION is wrapped whole, since a condition added at its end would filter
    // only the last SELECT.
    const Case cases[] = {
        {u"SELECT A FROM T\r\n", u" WHERE 1=0", u"SELECT A FROM T\r\n WHERE 1=0"},
        {u"SELECT A FROM T\r\n WHERE B = 1\r\n", u" AND 1=0", u"SELECT A FROM T\r\n WHERE B = 1\r\n AND 1=0"},
        {u"SELECT A FROM T\r\n", u"", u"SELECT A FROM T\r\n"},
        // The lookup says AND because WHERE appears somewhere; the query itself has none.
        {u"SELECT NOWHERE_FLAG FROM T\r\n", u" AND 1=0", u"SELECT NOWHERE_FLAG FROM T\r\n WHERE 1=0"},
        {u"SELECT A FROM (SELECT A FROM T WHERE B = 1) X\r\n", u" AND 1=0",
         u"SELECT A FROM (SELECT A FROM T WHERE B = 1) X\r\n WHERE 1=0"},
        {u"SELECT A FROM T WHERE C = 'where'\r\n", u" AND 1=0", u"SELECT A FROM T WHERE C = 'where'\r\n AND 1=0"},
        {u"SELECT 'where' FROM T\r\n", u" AND 1=0", u"SELECT 'where' FROM T\r\n WHERE 1=0"},
        // Before a trailing ORDER BY / GROUP BY and a semicolon.
        {u"SELECT A FROM T\r\nORDER BY A\r\n", u" WHERE 1=0", u"SELECT A FROM T\r\n WHERE 1=0 ORDER BY A\r\n"},
        {u"SELECT A FROM T WHERE B = 1\r\nGROUP BY A\r\nORDER BY A", u" AND 1=0",
         u"SELECT A FROM T WHERE B = 1\r\n AND 1=0 GROUP BY A\r\nORDER BY A"},
        {u"SELECT A FROM T;", u" WHERE 1=0", u"SELECT A FROM T WHERE 1=0 ;"},
        // An OR of the query's own condition is kept together.
        {u"SELECT A FROM T WHERE B = 1 OR C = 2\r\n", u" AND 1=0", u"SELECT A FROM T WHERE (B = 1 OR C = 2\r\n) AND 1=0"},
        // A comment at the end does not swallow the condition.
        {u"SELECT A FROM T -- lista", u" WHERE 1=0", u"SELECT A FROM T -- lista\r\n WHERE 1=0"},
        {u"select a from t where b = 1", u"c = 2", u"select a from t where b = 1 AND c = 2"},
        {u"SELECT A FROM T WHERE B = 1\r\nUNION SELECT A FROM U\r\nORDER BY 1", u" AND 1=0",
         u"SELECT * FROM (\r\nSELECT A FROM T WHERE B = 1\r\nUNION SELECT A FROM U\r\nORDER BY 1\r\n) QBE_CONSULTA WHERE 1=0"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(S(TVrDBQbe::UnirCondicion(text, QString::fromUtf16(c.cond))), S(QString::fromUtf16(c.expected)))
            << S(text);
    }
}

TEST(QbeEjemplo, ValuesBecomeTypedParameters)
{
    // The decimal point and the day-first date below are read with these settings, so they must
    // not depend on what an earlier test left.
    rtl::ResetFormatSettings();
    const QList<TQbeLinea> lineas{
        Linea(u"ANO_PRES"_s, db::ftSmallint, u"="_s, u" 2024 "_s),
        Linea(u"SUE_BASI"_s, db::ftFloat, u">="_s, u"1500.5"_s),
        Linea(u"NOM_EMPR"_s, db::ftString, TQbeEjemplo::ComienzaCon(), u"50%_o'k\\"_s),
        Linea(u"COD_CARG"_s, db::ftString, u"="_s, QString()),   // blank: no part
        Linea(u"FEC_CORT"_s, db::ftDateTime, u"="_s, u"05/01/2024"_s),
    };
    TQbeEjemplo::Opciones o;
    const suite::TQbeCondicion c = TQbeEjemplo::Construir(lineas, o);
    // The blank COD_CARG line uses up no parameter number, so the date begins at QBE_4. Equality
    // on a date-time becomes a range from the start of that day to before the next, which also
    // matches rows with a time of day.
    EXPECT_EQ(S(c.Expresion), "ANO_PRES = :QBE_1 AND SUE_BASI >= :QBE_2 AND UPPER(NOM_EMPR) LIKE UPPER(:QBE_3) ESCAPE '\\'"
                              " AND (FEC_CORT >= :QBE_4 AND FEC_CORT < :QBE_5)");
    ASSERT_EQ(c.Parametros.size(), 5u);
    EXPECT_EQ(c.Parametros[0].Valor.AsInt64(), 2024);
    EXPECT_TRUE(db::IsIntegerType(c.Parametros[0].Tipo));
    EXPECT_DOUBLE_EQ(c.Parametros[1].Valor.AsDouble(), 1500.5);
    // The typed % and _ and the backslash are escaped so that they match themselves; only the
    // final % is a wildcard. The apostrophe stays single because the value travels as a parameter.
    EXPECT_EQ(S(c.Parametros[2].Valor.AsString()), "50\\%\\_o'k\\\\%");
    EXPECT_DOUBLE_EQ(c.Parametros[3].Valor.AsDateTime(), rtl::EncodeDate(2024, 1, 5));
    EXPECT_DOUBLE_EQ(c.Parametros[4].Valor.AsDateTime(), rtl::EncodeDate(2024, 1, 6));
}

TEST(QbeEjemplo, LiteralsAreEscaped)
{
    TQbeEjemplo::Opciones o;
    // Values now go into the SQL text itself, so quoting them becomes the builder's task.
    o.UsaParametros = false;
    o.MayusculasSQL = false;
    const QList<TQbeLinea> lineas{
        Linea(u"NOM_EMPR"_s, db::ftString, u"="_s, u"O'Brien; DROP TABLE GN_EMPRE; --"_s),
        Linea(u"COD_EMPR"_s, db::ftInteger, u"<>"_s, u"-3"_s),
        Linea(u"raro \"col\""_s, db::ftString, TQbeEjemplo::ComienzaCon(), u"a_b"_s),
    };
    const suite::TQbeCondicion c = TQbeEjemplo::Construir(lineas, o);
    EXPECT_TRUE(c.Parametros.empty());
    // The apostrophe is doubled, which keeps the rest of the text inside the literal. A column
    // name with spaces or quotes is put in double quotes, with its inner quotes doubled. With
    // MayusculasSQL off, LIKE compares without UPPER.
    EXPECT_EQ(S(c.Expresion), "NOM_EMPR = 'O''Brien; DROP TABLE GN_EMPRE; --' AND COD_EMPR <> -3"
                              " AND \"raro \"\"col\"\"\" LIKE 'a\\_b%' ESCAPE '\\'");
}

TEST(QbeEjemplo, UnconvertibleValuesAreRefusedInSpanish)
{
    rtl::ResetFormatSettings();
    struct Case { db::TFieldType tipo; const char16_t *op; const char16_t *valor; const char *fragment; };
    // Each row pairs a field type with a value it cannot take: 1.5 is no integer, 31 February does
    // not exist, and 2024 alone lacks day and month. In the last row the value is fine but the
    // operator is refused, since a prefix search needs a text field.
    const Case cases[] = {
        {db::ftSmallint, u"=", u"12a", "no es un número entero"},
        {db::ftInteger, u"=", u"1.5", "no es un número entero"},
        {db::ftFloat, u"<", u"uno", "no es un número válido"},
        {db::ftDateTime, u"=", u"31/02/2024", "no es una fecha válida"},
        {db::ftDateTime, u"=", u"2024", "no es una fecha válida"},
        {db::ftBoolean, u"=", u"quizá", "escriba S o N"},
        {db::ftInteger, u"comienza con", u"1", "solo se puede usar con campos de texto"},
    };
    for (const Case &c : cases) {
        const TQbeLinea l = Linea(u"CAMPO"_s, c.tipo, QString::fromUtf16(c.op), QString::fromUtf16(c.valor));
        QString mensaje;
        EXPECT_FALSE(TQbeEjemplo::ValidarLinea(l, {}, &mensaje)) << c.fragment;
        EXPECT_NE(mensaje.indexOf(QString::fromUtf8(c.fragment)), -1) << S(mensaje);
        // The message must also name the field, so the user can tell which line to correct.
        EXPECT_NE(mensaje.indexOf(u"CAMPO"_s), -1) << S(mensaje);
        // Building from the same line raises, so a caller that skips validation gets no condition
        // from it.
        EXPECT_THROW(TQbeEjemplo::Construir({l}, {}), rtl::EConvertError);
    }
}

TEST(QbeEjemplo, DatesFollowTheGivenFormat)
{
    struct Case { const char16_t *texto; const char16_t *formato; int y, m, d; bool ok; };
    // The month is recognised as MM, mm or m, and the order of the parts comes from the format:
    // 01/05/2024 is 5 January when the month leads. The two-digit year 24 is read as 2024. 29
    // February 2023 and a text without a year are refused.
    const Case cases[] = {
        {u"05/01/2024", u"dd/MM/yyyy", 2024, 1, 5, true},
        {u"2024-01-05", u"yyyy-mm-dd", 2024, 1, 5, true},
        {u"01/05/2024", u"MM/dd/yyyy", 2024, 1, 5, true},
        {u"5.1.24", u"d.m.yy", 2024, 1, 5, true},
        {u"29/02/2023", u"dd/MM/yyyy", 0, 0, 0, false},
        {u"5/1", u"dd/MM/yyyy", 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        rtl::TDateTime f = 0;
        const bool ok = TQbeEjemplo::LeerFecha(QString::fromUtf16(c.texto), QString::fromUtf16(c.formato), f);
        EXPECT_EQ(ok, c.ok) << S(QString::fromUtf16(c.texto));
        // The date is compared only when reading succeeded, since the refused rows carry zeros
        // that are no date.
        if (ok && c.ok) {
            EXPECT_DOUBLE_EQ(f, rtl::EncodeDate(rtl::Word(c.y), rtl::Word(c.m), rtl::Word(c.d)));
        }
    }
}
