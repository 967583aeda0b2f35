// The process log in the database (GN_DLOGE) and its clean-up through the application server.
#include "support/UGnLibre.h"

#include "platform/data/PersistentField.h"
#include "platform/data/ADQuery.h"
#include "platform/data/AutoIncField.h"
#include "platform/data/DateTimeField.h"
#include "platform/data/IntegerField.h"
#include "platform/data/MemoField.h"
#include "platform/data/SmallintField.h"
#include "platform/data/StringField.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/CustomRemoteServer.h"
#include "platform/suite/Database.h"
#include "platform/suite/Query.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace support {

namespace {

// Counted in UTF-16 units and applied to the finished line, so the bold code prefix that GrabarLog
// puts in front uses up part of the 1024.
constexpr qsizetype kLogLineSize = 1024;
// Pending rows of the cached log that trigger an apply.
constexpr int kCacheBatch = 50;

// One text for both ways InicLog can miss a program: no code at all, even from the executable's
// name, and a code that GN_PROGR does not hold.
const QString &programNotFound()
{
    static const QString text = u"Error al iniciar Log de Errores: El código de programa no ha sido encontrado "
                                u"en el maestro de programas."_s;
    return text;
}

// GN_DLOGE's columns as the log's datasets declare them.
struct LogFields
{
    data::TStringField *ACT_USUA, *ACT_ESTA, *COD_USUA, *COD_PROG;
    data::TDateTimeField *ACT_HORA, *FEC_PROC;
    data::TSmallintField *COD_EMPR;
    data::TIntegerField *RMT_LOGP, *RMT_THRD;
    data::TAutoIncField *RMT_ERRO;
    data::TMemoField *TXT_ERRO;
};

// Attaches the same persistent fields to whichever dataset is passed and returns typed pointers,
// so the caller can keep them and skip lookups by name. A column added here also has to appear in
// the SELECT list of the cached query, and needs a value in writeProcessLogLine if it is required.
LogFields addLogFields(data::TDataSet *dataSet)
{
    LogFields f{};
    f.ACT_USUA = data::AddPersistentField<data::TStringField>(dataSet, u"ACT_USUA"_s, 8, true);
    f.ACT_HORA = data::AddPersistentField<data::TDateTimeField>(dataSet, u"ACT_HORA"_s, 0, true);
    f.ACT_ESTA = data::AddPersistentField<data::TStringField>(dataSet, u"ACT_ESTA"_s, 1, true, true);
    f.COD_EMPR = data::AddPersistentField<data::TSmallintField>(dataSet, u"COD_EMPR"_s, 0, true);
    f.RMT_LOGP = data::AddPersistentField<data::TIntegerField>(dataSet, u"RMT_LOGP"_s, 0, true);
    f.COD_USUA = data::AddPersistentField<data::TStringField>(dataSet, u"COD_USUA"_s, 8, true, true);
    f.COD_PROG = data::AddPersistentField<data::TStringField>(dataSet, u"COD_PROG"_s, 8, true, true);
    f.FEC_PROC = data::AddPersistentField<data::TDateTimeField>(dataSet, u"FEC_PROC"_s, 0, true);
    // Numbered by the database; never required of the caller.
    f.RMT_ERRO = data::AddPersistentField<data::TAutoIncField>(dataSet, u"RMT_ERRO"_s);
    f.RMT_THRD = data::AddPersistentField<data::TIntegerField>(dataSet, u"RMT_THRD"_s, 0, true);
    f.TXT_ERRO = data::AddPersistentField<data::TMemoField>(dataSet, u"TXT_ERRO"_s);
    return f;
}

// Gives an empty name when the query has no connection, so a comparison with a driver name fails
// instead of dereferencing null.
QString driverOf(const data::TADQuery *query)
{
    return query->Connection() ? query->Connection()->DriverName() : QString();
}

// Ignores the case of the driver name; a query without a connection counts as not being SQL
// Server.
bool isMssql(const data::TADQuery *query)
{
    return rtl::UpperCase(driverOf(query)) == u"MSSQL"_s;
}

// One call of the server's EjecutarSQL; true when the server refused the statement (1).
bool ejecutarSql(suite::TCustomRemoteServer *server, const QString &sql, const std::vector<rtl::Variant> &values,
                 rtl::Variant &result, rtl::Variant &error)
{
    if (!server)
        throw rtl::Exception(u"No se indicó la conexión al servidor de aplicaciones."_s);
    // The statement goes first and its values follow in the caller's order: a delete with four
    // values travels as one array of five items.
    std::vector<rtl::Variant> items{rtl::Variant(sql)};
    items.insert(items.end(), values.begin(), values.end());
    rtl::Variant data = rtl::Variant::Array(std::move(items));
    // The array, the result and the error are passed by reference, so these variables must outlive
    // the call. The error is what callers add to their exception when the answer is 1.
    std::vector<rtl::Variant> args{rtl::Variant::ByRef(data), rtl::Variant::ByRef(result),
                                   rtl::Variant::ByRef(error)};
    const rtl::Variant answer = server->Call(u"EjecutarSQL"_s, args);
    return rtl::Variant::Compare(answer, rtl::Variant(1)) == rtl::Variant::Order::Equal;
}

} // namespace

// Builds the log's queries as children of the data module, and that ownership is what lets
// pointQueriesAt find them later. QryUpdGnDloge and QryGnDlogeIns get no SQL here because their
// text depends on the driver, so InicLog has to run before a line can be written straight to the
// table.
void TDtmGnLibre::createProcessLog()
{
    auto query = [this](const QString &name, const QStringList &sql = {}) {
        auto *q = new suite::SQuery(this);
        q->SetName(name);
        q->SetDatabase(DBGnLibre);
        q->SQL().Lines() = sql;
        return q;
    };
    // Supplies writeProcessLogLine with its database and driver; the rows themselves go in through
    // QryGnDlogeIns or the cached query.
    QryInsGnDloge = query(u"QryInsGnDloge"_s);
    addLogFields(QryInsGnDloge);
    QryUpdGnDloge = query(u"QryUpdGnDloge"_s);
    // The match ignores case, and the stored spelling comes back through QryGnProgrCOD_PROG, which
    // InicLog then adopts as the program code.
    QryGnProgr = query(u"QryGnProgr"_s, {u"SELECT COD_PROG"_s, u"FROM GN_PROGR"_s,
                                         u"WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"_s});
    QryGnProgr->ParamByName(u"PSTCODPROG"_s).SetDataType(data::ftString);
    QryGnProgrCOD_PROG = data::AddPersistentField<data::TStringField>(QryGnProgr, u"COD_PROG"_s, 8, true, true);
    // Counts the rows under the key of one log: company, session, user, program and thread. The
    // stored user and program are right-trimmed but the parameters are not, so writeProcessLogLine
    // trims its values before passing them.
    QryGnDlogeCount = query(u"QryGnDlogeCount"_s,
                            {u"SELECT COUNT(COD_EMPR) AS CONTEO"_s, u"FROM GN_DLOGE"_s,
                             u"WHERE COD_EMPR = :PSM_COD_EMPR"_s, u"  AND RMT_LOGP = :PIN_RMT_LOGP"_s,
                             u"  AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)"_s,
                             u"  AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)"_s,
                             u"  AND RMT_THRD = :PIN_RMT_THRD"_s});
    QryGnDlogeCount->ParamByName(u"PSM_COD_EMPR"_s).SetDataType(data::ftSmallint);
    QryGnDlogeCount->ParamByName(u"PIN_RMT_LOGP"_s).SetDataType(data::ftInteger);
    QryGnDlogeCount->ParamByName(u"PST_COD_USUA"_s).SetDataType(data::ftString);
    QryGnDlogeCount->ParamByName(u"PST_COD_PROG"_s).SetDataType(data::ftString);
    QryGnDlogeCount->ParamByName(u"PIN_RMT_THRD"_s).SetDataType(data::ftInteger);
    QryGnDlogeIns = query(u"QryGnDlogeIns"_s);

    // A plain TADQuery and not an SQuery: pointQueriesAt tells the cached query from the others by
    // that class alone.
    QryInsGnDlogeCache = new data::TADQuery(this);
    QryInsGnDlogeCache->SetName(u"QryInsGnDlogeCache"_s);
    QryInsGnDlogeCache->SetConnection(DBGnLibre);
    // The condition is false for every row, so opening brings the columns and no data, however
    // large GN_DLOGE is. The query serves only to append.
    QryInsGnDlogeCache->SQL().Lines() = {u"SELECT ACT_USUA, ACT_HORA, ACT_ESTA,"_s, u"COD_EMPR, RMT_LOGP, COD_USUA,"_s,
                                         u"COD_PROG, FEC_PROC, RMT_ERRO,"_s, u"RMT_THRD, TXT_ERRO"_s,
                                         u"FROM GN_DLOGE"_s, u"WHERE 1 = 0"_s};
    // Post now keeps a row in memory until AplicarLogCache sends it; without this setting each
    // Post would go to the database at once.
    QryInsGnDlogeCache->SetCachedUpdates(true);
    const LogFields cache = addLogFields(QryInsGnDlogeCache);
    QryInsGnDlogeCacheACT_USUA = cache.ACT_USUA;
    QryInsGnDlogeCacheACT_HORA = cache.ACT_HORA;
    QryInsGnDlogeCacheACT_ESTA = cache.ACT_ESTA;
    QryInsGnDlogeCacheCOD_EMPR = cache.COD_EMPR;
    QryInsGnDlogeCacheRMT_LOGP = cache.RMT_LOGP;
    QryInsGnDlogeCacheCOD_USUA = cache.COD_USUA;
    QryInsGnDlogeCacheCOD_PROG = cache.COD_PROG;
    QryInsGnDlogeCacheFEC_PROC = cache.FEC_PROC;
    QryInsGnDlogeCacheRMT_ERRO = cache.RMT_ERRO;
    QryInsGnDlogeCacheRMT_THRD = cache.RMT_THRD;
    QryInsGnDlogeCacheTXT_ERRO = cache.TXT_ERRO;

    // Gets no database here; pointQueriesAt reaches it as a direct child and assigns one.
    QryTemporal = new suite::SQuery(this);
    QryTemporal->SetName(u"QryTemporal"_s);
}

// Takes the file name without its folder and drops every ".exe" in any case: "Nomina.EXE" gives
// "Nomina". A name without that ending comes back unchanged.
QString TDtmGnLibre::programFromExecutable()
{
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return rtl::StringReplace(name, u".exe"_s, QString(), rtl::rfReplaceAll | rtl::rfIgnoreCase);
}

void TDtmGnLibre::pointQueriesAt(suite::SDatabase *database, bool includeCache)
{
    // Only the data module's own queries: the flag journal's query has no owner.
    for (data::TADQuery *query : findChildren<data::TADQuery *>(Qt::FindDirectChildrenOnly)) {
        // The cast has to come first, since an SQuery is a TADQuery too. What fails it is the
        // cached query, which takes its connection through another setter and moves only when
        // includeCache is set.
        if (auto *sq = qobject_cast<suite::SQuery *>(query))
            sq->SetDatabase(database);
        else if (includeCache)
            query->SetConnection(database);
    }
}

// Prepares the module for one log: stores the key values, moves the queries to the given database,
// checks the program against GN_PROGR and writes the driver's own UPDATE and INSERT texts. It has
// to succeed before GrabarLog or GrabarLogQ2 is used, and calling it again starts another log with
// the same query objects.
void TDtmGnLibre::InicLog(const QString &pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                          suite::SDatabase *pDataBase, const QString &pStCodUsua, rtl::TDate pDtFecProc,
                          const QString &pStSqlQbe, int32_t pInThreadID)
{
    Q_UNUSED(pStSqlQbe);
    if (!pDataBase)
        throw rtl::Exception(u"Error al iniciar Log de Errores: no se indicó la conexión a la base de datos."_s);

    // Direct writing is the default; InicLogCache turns the cache on again after this method
    // returns.
    gBoCacheLogErrores = false;
    // A user already set wins over the argument, so pStCodUsua counts only while gStCodUsua is
    // blank.
    if (rtl::Trim(gStCodUsua).isEmpty())
        gStCodUsua = pStCodUsua;
    gStCodProg = pStNomProg;
    gSmCodigoEmpresa = pSmCodigoEmpresa;
    InicLog();
    pointQueriesAt(pDataBase, true);
    // A blank program falls back to the executable's name, which must then pass the same check
    // against GN_PROGR as a code given by the caller.
    if (rtl::Trim(gStCodProg).isEmpty())
        gStCodProg = programFromExecutable();
    if (rtl::Trim(gStCodProg).isEmpty())
        throw rtl::Exception(programNotFound());

    try {
        QryGnProgr->Close();
        QryGnProgr->ParamByName(u"PSTCODPROG"_s).SetAsString(gStCodProg);
        QryGnProgr->Open();
        if (QryGnProgr->IsEmpty())
            throw rtl::Exception(programNotFound());
        // From here on the code has the table's spelling, so a caller's "abc" becomes "ABC" if
        // GN_PROGR holds it that way.
        gStCodProg = rtl::Trim(QryGnProgrCOD_PROG->AsString());

        // Set only once the program is known to exist. If the check throws, date, session and
        // thread keep their earlier values, while program and company have already changed.
        gDtFecProc = pDtFecProc;
        gInRmtLogP = pInSessionID;
        gInRmtThrd = pInThreadID;

        // The UPDATE appends to the text after a line break instead of replacing it. SQL Server
        // joins strings with + and refuses that for its old text types, hence the cast to
        // NVARCHAR(MAX); the other drivers get the || operator and CHR.
        const bool mssql = pDataBase->DriverName() == u"MSSQL"_s;
        QryUpdGnDloge->Close();
        QryUpdGnDloge->SQL().Clear();
        QryUpdGnDloge->SQL().Lines() = {
            u" UPDATE GN_DLOGE SET "_s,
            mssql ? u" TXT_ERRO = CAST(TXT_ERRO AS NVARCHAR(MAX)) + CHAR(13) + CHAR(10) + :PST_TXT_ERRO "_s
                  : u" TXT_ERRO = TXT_ERRO || CHR(13)||CHR(10) || :PST_TXT_ERRO "_s,
            u" WHERE COD_EMPR = :PSM_COD_EMPR "_s,
            u"   AND RMT_LOGP = :PIN_RMT_LOGP "_s,
            u"   AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA) "_s,
            u"   AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG) "_s,
            u"   AND RMT_THRD = :PIN_RMT_THRD "_s,
        };

        // On Oracle the INSERT names RMT_ERRO as well. The column and its placeholder are added
        // under the same condition because the two lists must have equal length, and
        // writeProcessLogLine fills the parameter under that condition too.
        const bool ora = pDataBase->DriverName() == u"ORA"_s;
        QryGnDlogeIns->Close();
        QryGnDlogeIns->SQL().Clear();
        QStringList insert{u" INSERT INTO GN_DLOGE (ACT_USUA, ACT_HORA, ACT_ESTA, "_s,
                           u"                       COD_EMPR, RMT_LOGP, COD_USUA, "_s,
                           u"                       COD_PROG, FEC_PROC, "_s,
                           u"                       RMT_THRD, TXT_ERRO  "_s};
        if (ora)
            insert << u", RMT_ERRO "_s;
        insert << u") "_s << u" VALUES (:PST_ACT_USUA, :PDT_ACT_HORA, :PST_ACT_ESTA, "_s
               << u"         :PSM_COD_EMPR, :PIN_RMT_LOGP, :PST_COD_USUA, "_s
               << u"         :PST_COD_PROG, :PDT_FEC_PROC, "_s << u"         :PIN_RMT_THRD, :PST_TXT_ERRO  "_s;
        if (ora)
            insert << u", :PIN_RMT_ERRO "_s;
        insert << u") "_s;
        QryGnDlogeIns->SQL().Lines() = insert;
    } catch (...) {
        // Closes the lookup on failure as well, so GN_PROGR is not left open behind the exception.
        QryGnProgr->Close();
        throw;
    }
    QryGnProgr->Close();
}

// Same preparation as InicLog, but later lines are collected in memory and sent in batches. The
// driver is asked only after InicLog, because that call gives the cached query its connection.
void TDtmGnLibre::InicLogCache(const QString &pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                               suite::SDatabase *pDataBase, const QString &pStCodUsua, rtl::TDate pDtFecProc,
                               const QString &pStSqlQbe, int32_t pInThreadID)
{
    InicLog(pStNomProg, pSmCodigoEmpresa, pInSessionID, pDataBase, pStCodUsua, pDtFecProc, pStSqlQbe,
            pInThreadID);
    // The suite's Oracle tables number their rows without a server sequence.
    if (driverOf(QryInsGnDlogeCache) == u"ORA"_s)
        QryInsGnDlogeCacheRMT_ERRO->SetAutoGenerated(false);
    // Must follow InicLog, which clears the flag. If InicLog throws, the log stays in direct mode.
    gBoCacheLogErrores = true;
}

// Writes a message with its code in bold in front. A numeric code is printed without decimals, so
// 12 gives "12:" before the text, and any other value is printed as its own string.
void TDtmGnLibre::GrabarLog(const rtl::Variant &pVaCodigo, const QString &pStMenErro)
{
    const QString message = DepurarMensaje(pStMenErro);
    // Raised before the write, so the process still counts as having errors if the log itself
    // cannot be saved.
    gBoIndErro = true;
    const QString code = EsNumero(pVaCodigo) ? rtl::FormatFloat(u"0"_s, pVaCodigo.AsDouble())
                                             : rtl::VarToStr(pVaCodigo);
    writeProcessLogLine(u"<b>"_s + code + u":</b>  "_s + message, true);
}

// Like GrabarLog but with no code in front, and the first text of a row is not cut to
// kLogLineSize.
void TDtmGnLibre::GrabarLogQ2(const QString &pStMenErro)
{
    const QString message = DepurarMensaje(pStMenErro);
    gBoIndErro = true;
    writeProcessLogLine(message, false);
}

// Stores one line in either of two ways. In cached mode each line becomes a row of its own; in
// direct mode the first line under a key inserts the row and later ones are appended to its text.
// On SQL Server both ways end by turning NOCOUNT on, whether or not the write succeeded.
void TDtmGnLibre::writeProcessLogLine(const QString &line, bool cutNewRows)
{
    // Only text that starts a row is cut; a line appended to an existing row goes in whole.
    const QString firstText = cutNewRows ? line.left(kLogLineSize) : line;
    // Read once: the closing statement goes to the connection the opening one used.
    suite::SDatabase *connection = QryInsGnDloge->Database();
    const bool mssql = isMssql(QryInsGnDloge);
    auto noCountOn = [&] {
        if (mssql && connection)
            connection->ExecSQL(u"SET NOCOUNT ON"_s);
    };
    try {
        if (gBoCacheLogErrores) {
            // Opened on the first cached line and then left open, since closing it between lines
            // would lose the rows not yet applied.
            if (!QryInsGnDlogeCache->Active())
                QryInsGnDlogeCache->Open();
            QryInsGnDlogeCache->Append();
            QryInsGnDlogeCacheACT_USUA->SetAsString(gStCodUsua);
            QryInsGnDlogeCacheACT_HORA->SetAsDateTime(rtl::Now());
            QryInsGnDlogeCacheACT_ESTA->SetAsString(u"A"_s);
            QryInsGnDlogeCacheCOD_EMPR->SetAsInteger(gSmCodigoEmpresa);
            QryInsGnDlogeCacheRMT_LOGP->SetAsInteger(gInRmtLogP);
            QryInsGnDlogeCacheCOD_USUA->SetAsString(gStCodUsua);
            QryInsGnDlogeCacheCOD_PROG->SetAsString(gStCodProg);
            QryInsGnDlogeCacheFEC_PROC->SetAsDateTime(gDtFecProc);
            // Oracle rows carry 0 as their number, which the field accepts as ordinary data
            // because InicLogCache switched off its automatic value.
            if (driverOf(QryInsGnDlogeCache) == u"ORA"_s)
                QryInsGnDlogeCacheRMT_ERRO->SetAsInteger(0);
            QryInsGnDlogeCacheRMT_THRD->SetAsInteger(gInRmtThrd);
            QryInsGnDlogeCacheTXT_ERRO->SetAsString(firstText);
            QryInsGnDlogeCache->Post();
            // The 50th pending row triggers the apply. Up to 49 rows can therefore still be in
            // memory after the last line, and a final AplicarLogCache is needed to store them.
            if (QryInsGnDlogeCache->ChangeCount() >= kCacheBatch)
                AplicarLogCache();
        } else {
            // SQL Server reports the number of affected rows only while NOCOUNT is off, so it is
            // switched off just for these statements.
            if (mssql && connection)
                connection->ExecSQL(u"SET NOCOUNT OFF"_s);
            try {
                // Trimmed and in upper case to match the RTRIM and UPPER that the count and the
                // update apply to the columns. The INSERT further down stores the values as they
                // stand.
                const QString user = rtl::UpperCase(rtl::Trim(gStCodUsua));
                const QString program = rtl::UpperCase(rtl::Trim(gStCodProg));
                QryGnDlogeCount->Close();
                QryGnDlogeCount->ParamByName(u"PSM_COD_EMPR"_s).SetAsSmallInt(gSmCodigoEmpresa);
                QryGnDlogeCount->ParamByName(u"PIN_RMT_LOGP"_s).SetAsInteger(gInRmtLogP);
                QryGnDlogeCount->ParamByName(u"PST_COD_USUA"_s).SetAsString(user);
                QryGnDlogeCount->ParamByName(u"PST_COD_PROG"_s).SetAsString(program);
                QryGnDlogeCount->ParamByName(u"PIN_RMT_THRD"_s).SetAsInteger(gInRmtThrd);
                QryGnDlogeCount->Open();
                const int conteo = QryGnDlogeCount->FieldByName(u"CONTEO"_s)->AsInteger();
                // The row exists, so the line is added to its text. The WHERE clause repeats the
                // key of the count; if the two differed, the update could miss the row that was
                // counted.
                if (conteo > 0) {
                    QryUpdGnDloge->ParamByName(u"PST_TXT_ERRO"_s).SetAsString(line);
                    QryUpdGnDloge->ParamByName(u"PSM_COD_EMPR"_s).SetAsSmallInt(gSmCodigoEmpresa);
                    QryUpdGnDloge->ParamByName(u"PIN_RMT_LOGP"_s).SetAsInteger(gInRmtLogP);
                    QryUpdGnDloge->ParamByName(u"PST_COD_USUA"_s).SetAsString(user);
                    QryUpdGnDloge->ParamByName(u"PST_COD_PROG"_s).SetAsString(program);
                    QryUpdGnDloge->ParamByName(u"PIN_RMT_THRD"_s).SetAsInteger(gInRmtThrd);
                    QryUpdGnDloge->ExecSQL();
                } else {
                    QryGnDlogeIns->ParamByName(u"PST_ACT_USUA"_s).SetAsString(gStCodUsua);
                    QryGnDlogeIns->ParamByName(u"PDT_ACT_HORA"_s).SetAsDateTime(rtl::Now());
                    QryGnDlogeIns->ParamByName(u"PST_ACT_ESTA"_s).SetAsString(u"A"_s);
                    QryGnDlogeIns->ParamByName(u"PSM_COD_EMPR"_s).SetAsSmallInt(gSmCodigoEmpresa);
                    QryGnDlogeIns->ParamByName(u"PIN_RMT_LOGP"_s).SetAsInteger(gInRmtLogP);
                    QryGnDlogeIns->ParamByName(u"PST_COD_USUA"_s).SetAsString(gStCodUsua);
                    QryGnDlogeIns->ParamByName(u"PST_COD_PROG"_s).SetAsString(gStCodProg);
                    QryGnDlogeIns->ParamByName(u"PDT_FEC_PROC"_s).SetAsDateTime(gDtFecProc);
                    // The parameter exists only in the Oracle text built by InicLog, so asking for
                    // it on another driver would fail.
                    if (driverOf(QryGnDlogeIns) == u"ORA"_s)
                        QryGnDlogeIns->ParamByName(u"PIN_RMT_ERRO"_s).SetAsInteger(0);
                    QryGnDlogeIns->ParamByName(u"PIN_RMT_THRD"_s).SetAsInteger(gInRmtThrd);
                    QryGnDlogeIns->ParamByName(u"PST_TXT_ERRO"_s).SetAsString(firstText);
                    QryGnDlogeIns->ExecSQL();
                }
            } catch (rtl::Exception &e) {
                // Changes the exception in place and rethrows the same object, so its concrete
                // type survives for the caller. Errors in cached mode do not get this prefix.
                e.SetMessage(u"Error GrabarLog: "_s + e.Message());
                throw;
            }
        }
    } catch (...) {
        // As a finally block: an error of the closing statement replaces the one in flight.
        noCountOn();
        throw;
    }
    noCountOn();
}

// Sends the pending rows of the cached log and does nothing when there are none, so it can be
// called at the end of a process without checking the mode first.
void TDtmGnLibre::AplicarLogCache()
{
    if (QryInsGnDlogeCache->ChangeCount() <= 0)
        return;
    // -1 sets no limit on errors, so one bad row does not stop the others. The list of changes is
    // cleared only when no row failed; otherwise the failed rows would be dropped unnoticed.
    if (QryInsGnDlogeCache->ApplyUpdates(-1) == 0)
        QryInsGnDlogeCache->CommitUpdates();
}

// Writes the title through gTxArcErro and not to GN_DLOGE, with one space after the text.
void TDtmGnLibre::GrabarTitulo(const QString &pStMenErro)
{
    gTxArcErro.Writeln(rtl::Format(u"%s "_s, {rtl::Variant(pStMenErro)}));
}

// Deletes a log in two server calls, the detail in GN_DLOGE first and then GN_LOGPR. If the first
// is refused the exception leaves GN_LOGPR untouched. The thread is not part of the condition, so
// the lines of every thread in the session go.
void TDtmGnLibre::LimpiarLogErrores(suite::TCustomRemoteServer *pDcomCnction, int16_t pSmCodEmpr,
                                    int32_t pInSessionID, const QString &pStCodUsua, const QString &pStCodProg)
{
    // Both statements name their four parameters in this same order, so one list serves the two
    // calls.
    const std::vector<rtl::Variant> values{rtl::Variant(pSmCodEmpr), rtl::Variant(pInSessionID),
                                           rtl::Variant(rtl::UpperCase(rtl::Trim(pStCodUsua))),
                                           rtl::Variant(rtl::UpperCase(rtl::Trim(pStCodProg)))};
    rtl::Variant result;
    rtl::Variant error;
    if (ejecutarSql(pDcomCnction,
                    u" DELETE FROM GN_DLOGE  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    "
                    u"AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    "
                    u"AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "_s,
                    values, result, error))
        throw rtl::Exception(u"Error al Borrar el Detalle del Log de Errores: "_s + rtl::VarToStr(error));
    if (ejecutarSql(pDcomCnction,
                    u" DELETE FROM GN_LOGPR  WHERE (COD_EMPR = :PSM_COD_EMPR)    AND (RMT_LOGP = :PIN_RMT_LOGP)    "
                    u"AND (UPPER(RTRIM(COD_USUA)) = UPPER(RTRIM(:PST_COD_USUA)))    "
                    u"AND (UPPER(RTRIM(COD_PROG)) = UPPER(RTRIM(:PST_COD_PROG))) "_s,
                    values, result, error))
        throw rtl::Exception(u"Error al Borrar el Log de Errores: "_s + rtl::VarToStr(error));
}

// Deletes the process's rows from GN_RGPRO, where the session is matched against RMT_IPRO. User
// and program are compared without regard to case but are not trimmed on either side, unlike in
// LimpiarLogErrores.
void TDtmGnLibre::LimpiarRegistroProc(suite::TCustomRemoteServer *pDcomCnction, int16_t pSmCodEmpr,
                                      int32_t pInSessionID, const QString &pStCodUsua, const QString &pStCodProg)
{
    const std::vector<rtl::Variant> values{rtl::Variant(pSmCodEmpr), rtl::Variant(pInSessionID),
                                           rtl::Variant(pStCodUsua), rtl::Variant(pStCodProg)};
    rtl::Variant result;
    rtl::Variant error;
    if (ejecutarSql(pDcomCnction,
                    u" DELETE FROM GN_RGPRO  WHERE (COD_EMPR = :PSM_COD_EMPR) AND        (RMT_IPRO = :PIN_RMT_IPRO) AND"
                    u"        (UPPER (COD_USUA) = UPPER (:PST_COD_USUA)) AND        "
                    u"(UPPER (COD_PROG) = UPPER (:PST_COD_PROG)) "_s,
                    values, result, error))
        throw rtl::Exception(u"Error al Borrar el Registro del Proceso: "_s + rtl::VarToStr(error));
}

} // namespace support
