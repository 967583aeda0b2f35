/*
 * Runs the server's methods by name over one shared argument list, where results go back through
 * Assign on the by-reference arguments. Call picks the method, which first checks the number and
 * shape of its arguments and raises if they are wrong. Problems with the values themselves are
 * answered instead: EjecutarSQL and DiviPol return a code and put the reason in args[2]. Data
 * changes go through the TDataChangeGuard, while the lookups run on the reading connection and the
 * user's type and code come from the session.
 */
#include "platform/appserver/ServerMethods.h"

#include "platform/appserver/DataChangeGuard.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"
#include "platform/db/SqlParams.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <cmath>
#include <optional>

namespace appserver {

namespace {

[[noreturn]] void badArguments(const QString &method, const QString &detail)
{
    throw rtl::Exception(QStringLiteral("Argumentos inválidos para el método %1 del servidor de aplicaciones: %2")
                             .arg(method, detail));
}

// Has to run before a method touches args, since the methods index the list without further bounds
// checks.
void checkCount(const QString &method, const std::vector<rtl::Variant> &args, size_t expected)
{
    if (args.size() != expected)
        badArguments(method, QStringLiteral("se esperaban %1 argumentos y llegaron %2.").arg(expected).arg(args.size()));
}

// A place code: Null, empty or blank is 0 ("not given"); otherwise a whole number in the
// small-integer range, as a number or as text.
std::optional<int> placeCode(const rtl::Variant &value)
{
    // A by-reference argument is followed to the value it points at before its type is examined.
    const rtl::Variant &v = value.Deref();
    if (v.IsEmptyOrNull())
        return 0;
    if (v.IsArray())
        return std::nullopt;
    if (v.IsString()) {
        const QString t = v.AsString().trimmed();
        if (t.isEmpty())
            return 0;
        bool ok = false;
        // Accepts whole numbers only: " 11 " gives 11, while "11.0" is rejected although the
        // number 11.0 passes below.
        const int n = t.toInt(&ok);
        if (!ok || n < -32768 || n > 32767)
            return std::nullopt;
        return n;
    }
    if (v.IsNumeric()) {
        const double d = v.AsDouble();
        // The range is tested before the cast to int. 5.0 passes as 5; 5.5 and NaN fail the floor
        // comparison. Negative codes pass here and are turned away later by the "> 0" conditions
        // of the lookups.
        if (std::floor(d) != d || d < -32768 || d > 32767)
            return std::nullopt;
        return int(d);
    }
    return std::nullopt;
}

// The name column of the first row of a lookup, or nothing when there is no row.
std::optional<QString> lookupName(db::TADConnection &connection, const QString &sql, const std::vector<int> &codes)
{
    // Codes bind by position, so `codes` must follow the order of the markers in `sql`. A row with
    // a blank name answers "", which callers tell apart from no row at all.
    db::TADStatement st(connection);
    st.Prepare(sql);
    for (size_t i = 0; i < codes.size(); ++i)
        st.BindInt(int(i), codes[i]);
    st.Open();
    if (!st.Next())
        return std::nullopt;
    return st.AsText(0).trimmed();
}

} // namespace

// Keeps references, so all three objects must outlive this one; TLocalAppServer declares its
// methods last, and they are therefore destroyed first.
TServerMethods::TServerMethods(db::TADConnection &reader, TDataChangeGuard &changes, const SessionInfo &session)
    : m_reader(reader), m_changes(changes), m_session(session)
{
}

QStringList TServerMethods::Names()
{
    return {QStringLiteral("EjecutarSQL"), QStringLiteral("DiviPol"), QStringLiteral("BuscarPathProgramaArreglo")};
}

rtl::Variant TServerMethods::Call(const QString &method, std::vector<rtl::Variant> &args)
{
    // Surrounding blanks are dropped for the comparison, but the error for an unknown name quotes
    // the text as it was received.
    const QString name = method.trimmed();
    if (name.compare(QStringLiteral("EjecutarSQL"), Qt::CaseInsensitive) == 0)
        return EjecutarSQL(args);
    if (name.compare(QStringLiteral("DiviPol"), Qt::CaseInsensitive) == 0)
        return DiviPol(args);
    if (name.compare(QStringLiteral("BuscarPathProgramaArreglo"), Qt::CaseInsensitive) == 0)
        return BuscarPathProgramaArreglo(args);
    throw rtl::Exception(QStringLiteral("El servidor de aplicaciones no tiene el método \"%1\".").arg(method));
}

rtl::Variant TServerMethods::EjecutarSQL(std::vector<rtl::Variant> &args)
{
    const QString method = QStringLiteral("EjecutarSQL");
    checkCount(method, args, 3);
    const rtl::Variant &data = args[0].Deref();
    // Checked before data[0] is read as text; an array holding only the statement is valid and
    // means no parameter values.
    if (!data.IsArray() || data.ArrayCount() < 1 || !data[0].Deref().IsString())
        badArguments(method, QStringLiteral("el primer argumento debe ser una matriz con el texto de la sentencia "
                                            "y los valores de sus parámetros."));
    const QString sql = data[0].Deref().AsString();
    std::vector<rtl::Variant> values;
    for (int i = 1; i < data.ArrayCount(); ++i)
        values.push_back(data[i].Deref());

    // Writes the reason alone and leaves args[1] as the caller sent it.
    auto refuse = [&args](const QString &message) {
        args[2].Assign(message);
        return rtl::Variant(1);
    };
    if (sql.trimmed().isEmpty())
        return refuse(QStringLiteral("No se recibió el texto de la sentencia."));
    // Names are counted, not occurrences: "UPDATE T SET A = :X, B = :X WHERE C = :Y" takes 2
    // values. A mismatch is refused before anything reaches the database.
    const int markers = int(db::ParseSql(sql).Names.size());
    if (markers != int(values.size()))
        return refuse(QStringLiteral("La sentencia tiene %1 parámetros y se recibieron %2 valores.")
                          .arg(markers).arg(values.size()));
    try {
        // args[1] is assigned after Execute returns, so a statement that raises leaves the result
        // untouched. An rtl::Exception becomes code 1 with its message; other exception types go
        // through to the caller.
        const int changed = m_changes.Execute(sql, values);
        args[1].Assign(rtl::Variant(changed));
        args[2].Assign(QString());
        return rtl::Variant(0);
    } catch (const rtl::Exception &e) {
        return refuse(e.Message());
    }
}

rtl::Variant TServerMethods::DiviPol(std::vector<rtl::Variant> &args)
{
    const QString method = QStringLiteral("DiviPol");
    checkCount(method, args, 3);
    const rtl::Variant &data = args[0].Deref();
    // The upper bound of 4 also protects `codes` and `levels`, which the loop below indexes by
    // position in this array.
    if (!data.IsArray() || data.ArrayCount() < 1 || data.ArrayCount() > 4)
        badArguments(method, QStringLiteral("el primer argumento debe ser una matriz de uno a cuatro códigos "
                                            "(país, departamento, municipio, localidad)."));

    static const QString levels[] = {QStringLiteral("país"), QStringLiteral("departamento"),
                                     QStringLiteral("municipio"), QStringLiteral("localidad")};
    static const QString withArticle[] = {QStringLiteral("el país"), QStringLiteral("el departamento"),
                                          QStringLiteral("el municipio"), QStringLiteral("la localidad")};
    auto fail = [&args](int code, const QString &message) {
        args[2].Assign(message);
        return rtl::Variant(code);
    };

    // Levels the caller leaves out stay 0, the same value placeCode gives for a blank one, so [1]
    // and [1, Null, Null, Null] are handled alike.
    int codes[4] = {0, 0, 0, 0};
    for (int i = 0; i < data.ArrayCount(); ++i) {
        const std::optional<int> code = placeCode(data[i]);
        if (!code)
            return fail(2, QStringLiteral("El valor \"%1\" no es un código de %2 válido.")
                               .arg(data[i].Deref().IsArray() ? QStringLiteral("(matriz)") : rtl::VarToStr(data[i].Deref()),
                                    levels[i]));
        codes[i] = *code;
    }
    // Looks for a gap in the chain. For [1, 0, 5] the municipality is 5 and the department 0, so
    // the answer is 2 with "Se indicó el municipio 5 sin indicar el departamento." The checks
    // below can then rely on every level above a given one being given too.
    for (int i = 1; i < 4; ++i)
        if (codes[i] != 0 && codes[i - 1] == 0)
            return fail(2, QStringLiteral("Se indicó %1 %2 sin indicar %3.")
                               .arg(withArticle[i]).arg(codes[i]).arg(withArticle[i - 1]));

    QString names[4];
    // Looked up even when the code is 0: an empty request passes the gap check, finds no row
    // because of "cod_pais > 0" and is answered with 1.
    const std::optional<QString> country = lookupName(
        m_reader, QStringLiteral("SELECT nom_pais FROM gn_paise WHERE cod_pais = :PSM_COD_PAIS AND cod_pais > 0"),
        {codes[0]});
    if (!country)
        return fail(1, QStringLiteral("El país %1 no existe.").arg(codes[0]));
    names[0] = *country;

    // All levels below the country share gn_divip, and nom_mpio holds the name of whichever level
    // the row describes. Requiring 0 in the lower codes picks the department's own row instead of
    // one of its municipalities.
    if (codes[1] != 0) {
        const auto dpto = lookupName(m_reader,
                                     QStringLiteral("SELECT nom_mpio FROM gn_divip"
                                                    " WHERE cod_pais = :P AND cod_dpto = :D AND cod_dpto > 0"
                                                    "   AND cod_mpio = 0 AND cod_loca = 0"),
                                     {codes[0], codes[1]});
        if (!dpto)
            return fail(1, QStringLiteral("El departamento %1 no existe en el país %2.").arg(codes[1]).arg(codes[0]));
        names[1] = *dpto;
    }
    if (codes[2] != 0) {
        const auto mpio = lookupName(m_reader,
                                     QStringLiteral("SELECT nom_mpio FROM gn_divip"
                                                    " WHERE cod_pais = :P AND cod_dpto = :D AND cod_mpio = :M"
                                                    "   AND cod_mpio > 0 AND cod_loca = 0"),
                                     {codes[0], codes[1], codes[2]});
        if (!mpio)
            return fail(1, QStringLiteral("El municipio %1 no existe en el departamento %2 del país %3.")
                               .arg(codes[2]).arg(codes[1]).arg(codes[0]));
        names[2] = *mpio;
    }
    // The lowest level needs no condition on a code beneath it, just a locality above 0, which
    // keeps the municipality's own row out.
    if (codes[3] != 0) {
        const auto loca = lookupName(m_reader,
                                     QStringLiteral("SELECT nom_mpio FROM gn_divip"
                                                    " WHERE cod_pais = :P AND cod_dpto = :D AND cod_mpio = :M"
                                                    "   AND cod_loca = :L AND cod_loca > 0"),
                                     {codes[0], codes[1], codes[2], codes[3]});
        if (!loca)
            return fail(1, QStringLiteral("La localidad %1 no existe en el municipio %2 del departamento %3 del país %4.")
                               .arg(codes[3]).arg(codes[2]).arg(codes[1]).arg(codes[0]));
        names[3] = *loca;
    }

    // Four names, then four codes, in level order. With [1, 5] the result is [country name,
    // department name, "", "", 1, 5, 0, 0]. The cast to int16_t loses nothing because placeCode
    // has already limited the range.
    std::vector<rtl::Variant> result;
    for (const QString &n : names)
        result.emplace_back(n);
    for (int c : codes)
        result.emplace_back(int16_t(c));
    // Assigned once every lookup has succeeded, so a failure at any level leaves the caller's
    // result as it was.
    args[1].Assign(rtl::Variant::Array(std::move(result)));
    args[2].Assign(QString());
    return rtl::Variant(0);
}

rtl::Variant TServerMethods::BuscarPathProgramaArreglo(std::vector<rtl::Variant> &args)
{
    const QString method = QStringLiteral("BuscarPathProgramaArreglo");
    checkCount(method, args, 5);
    const rtl::Variant &programs = args[0].Deref();
    if (!programs.IsArray() || programs.ArrayCount() < 1 || !programs[0].Deref().IsString())
        badArguments(method, QStringLiteral("el primer argumento debe ser una matriz cuyo elemento 0 sea el texto "
                                            "de los códigos de programa."));
    // args[1] carries the user's password: it is deliberately never read.

    rtl::TStringList codes;
    codes.SetCommaText(programs[0].Deref().AsString());

    // Prepared once and run again for each code with a new binding. The column is trimmed in the
    // SQL and the code before binding, so blanks on either side do not prevent a match.
    db::TADStatement st(m_reader);
    st.Prepare(QStringLiteral("SELECT LLA_AYUD FROM GN_AYUDA"
                              " WHERE UPPER(TRIM(COD_PROG)) = UPPER(:PST_COD_PROG)"
                              " ORDER BY SEC_AYUD"));
    rtl::TStringList paths;
    for (const QString &code : codes.Lines()) {
        // Starts empty for each code, and an item is added even when no row is found, which keeps
        // the answer aligned with the request. If P1 has keys A and B and P2 has none, asking
        // "P1,P2" gives the items "A/B" and "".
        QStringList keys;
        st.BindText(0, code.trimmed());
        st.Open();
        while (st.Next())
            keys.append(st.AsText(0).trimmed());
        // Closes this code's cursor before the next pass binds and opens the same statement again.
        st.CloseCursor();
        paths.Add(keys.join(u'/'));
    }

    args[2].Assign(m_session.UserType);
    args[3].Assign(m_session.UserCode);
    // The comma text is wrapped in an array of one element, the shape in which callers receive
    // this result.
    args[4].Assign(rtl::Variant::Array({rtl::Variant(paths.CommaText())}));
    // An empty Variant: this method has no status code, and its answers are in args[2] to args[4].
    return rtl::Variant();
}

} // namespace appserver
