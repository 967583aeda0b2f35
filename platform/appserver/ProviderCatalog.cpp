/*
 * Builds the table of providers from which the server makes its provider objects. Each entry pairs
 * a name with the table it writes to, if it has one, and with a function that turns the client's
 * parameters into a query, if it has a query of its own. Those functions run later, per request,
 * and copy just the parameters their SQL names, so a missing one raises an error that names both
 * provider and parameter.
 */
#include "platform/appserver/ProviderCatalog.h"

#include "platform/rtl/Exceptions.h"

namespace appserver {

using data::TParams;

namespace {

// Checks presence only: a parameter that exists but holds null passes and reaches the query as it
// is.
const data::TParam &requireParam(const TParams &params, const QString &name, const QString &provider)
{
    const data::TParam *p = params.FindParam(name);
    if (!p)
        throw rtl::EDatabaseError(QStringLiteral("El proveedor \"%1\" necesita el parámetro %2.").arg(provider, name));
    return *p;
}

// Copies a client parameter (value and declared type) into an own query's list.
void take(TParams &into, const TParams &from, const QString &name, db::TFieldType type, const QString &provider)
{
    const data::TParam &src = requireParam(from, name, provider);
    // The type the client declared wins; the given type serves only when the client left it as
    // ftUnknown.
    data::TParam &p = into.CreateParam(src.DataType() != db::ftUnknown ? src.DataType() : type, name);
    p.SetValue(src.Value());
}

// These markers have no underscore after PSM, unlike PSM_COD_EMPR in the company and log queries.
// The names in scenarioQuery must match them exactly.
const QString kScenarioWhere = QStringLiteral(
    " WHERE COD_EMPR = :PSMCOD_EMPR AND ANO_PRES = :PSMANO_PRES AND SEC_PRES = :PSMSEC_PRES");

TServerProvider::OwnQueryFn scenarioQuery(const QString &provider, const QString &selectFrom)
{
    // Captures both texts by value, because the function is kept in the definition long after this
    // call has returned.
    return [provider, selectFrom](const TParams &client) {
        TOwnQuery q;
        q.Sql = selectFrom + kScenarioWhere;
        for (const char16_t *name : {u"PSMCOD_EMPR", u"PSMANO_PRES", u"PSMSEC_PRES"})
            take(q.Params, client, QString::fromUtf16(name), db::ftSmallint, provider);
        return q;
    };
}

TOwnQuery companyHeader(const TParams &client)
{
    TOwnQuery q;
    q.Sql = QStringLiteral("SELECT COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR"
                           "  FROM GN_EMPRE"
                           " WHERE COD_EMPR = :PSM_COD_EMPR");
    take(q.Params, client, QStringLiteral("PSM_COD_EMPR"), db::ftSmallint, QStringLiteral("DtsGnEmpre"));
    return q;
}

TOwnQuery sessionLog(const TParams &client)
{
    const QString provider = QStringLiteral("DtsPGnDloge");
    TOwnQuery q;
    q.Sql = QStringLiteral("SELECT COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, TXT_ERRO"
                           "  FROM GN_DLOGE"
                           " WHERE COD_EMPR = :PSM_COD_EMPR"
                           "   AND RMT_LOGP = :PIN_RMT_LOGP");
    take(q.Params, client, QStringLiteral("PSM_COD_EMPR"), db::ftSmallint, provider);
    take(q.Params, client, QStringLiteral("PIN_RMT_LOGP"), db::ftInteger, provider);
    // No program (the error report sends none): every program of the log.
    const data::TParam *program = client.FindParam(QStringLiteral("PST_COD_PROG"));
    // A missing, null or blank program all end as an empty code, which leaves the filter out.
    const QString code = program && !program->IsNull() ? program->AsString().trimmed() : QString();
    if (!code.isEmpty()) {
        // The condition and its parameter are added together, so the markers in the text and the
        // parameter list stay in step. It must come before the ORDER BY appended below.
        q.Sql += QStringLiteral("   AND UPPER(TRIM(COD_PROG)) = UPPER(:PST_COD_PROG)");
        q.Params.CreateParam(db::ftString, QStringLiteral("PST_COD_PROG")).SetAsString(code);
    }
    q.Sql += QStringLiteral(" ORDER BY RMT_ERRO");
    return q;
}

} // namespace

// Adding a suffix here creates two more providers, and it needs a table named NM_ plus the suffix
// in capitals.
const std::vector<QString> &BudgetSuffixes()
{
    static const std::vector<QString> suffixes = {
        QStringLiteral("Prepa"), QStringLiteral("Preau"), QStringLiteral("Prein"),
        QStringLiteral("Preem"), QStringLiteral("Precr"), QStringLiteral("Predc"),
        QStringLiteral("Preme"), QStringLiteral("Prcco"), QStringLiteral("Precc"),
    };
    return suffixes;
}

std::vector<TServerProvider::Definition> ProviderDefinitions()
{
    std::vector<TServerProvider::Definition> list;
    // Each suffix gives one table and two providers with the same query: Prepa gives NM_PREPA,
    // served as DtsPSelPrepa and DtsPInsPrepa. Nine suffixes make 18 entries, and the five below
    // bring the list to 23. The table name put into the SQL comes from the fixed list, not from
    // the client.
    for (const QString &sfx : BudgetSuffixes()) {
        const QString table = QStringLiteral("NM_") + sfx.toUpper();
        for (const char16_t *kind : {u"DtsPSel", u"DtsPIns"}) {
            const QString name = QString::fromUtf16(kind) + sfx;
            list.push_back({name, table, true, scenarioQuery(name, QStringLiteral("SELECT * FROM ") + table)});
        }
    }
    list.push_back({QStringLiteral("DtsPNmTavex"), QString(), true,
                    [](const TParams &) { return TOwnQuery{QStringLiteral("SELECT * FROM GN_EMPRE"), {}}; }});
    list.push_back({QStringLiteral("DtsPNmPrein"), QString(), true,
                    scenarioQuery(QStringLiteral("DtsPNmPrein"),
                                  QStringLiteral("SELECT DISTINCT ANO_PRES, SEC_PRES FROM NM_PREIN"))});
    list.push_back({QStringLiteral("DtsGnEmpre"), QString(), false, &companyHeader});
    // With no query of its own, this provider has nothing to fall back on when the client sends no
    // text.
    list.push_back({QStringLiteral("DtsPTemporal"), QString(), true, nullptr});
    list.push_back({QStringLiteral("DtsPGnDloge"), QString(), false, &sessionLog});
    return list;
}

} // namespace appserver
