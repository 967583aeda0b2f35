#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DataModule.h"
#include "support/TextFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace data {
class TClientDataSet;
class TDateTimeField;
class TIntegerField;
class TMemoField;
class TSmallintField;
class TStringField;
} // namespace data

namespace suite {
class SClientDataSet;
class SProvider;
class SQuery;
} // namespace suite

// Connection, process log and counters.
namespace data { class TADQuery; class TAutoIncField; }
namespace suite { class SDatabase; class TCustomRemoteServer; }

namespace support {

// Rounding modes of RedondearValor.
enum TTipoRedondeo : uint8_t { trNormal = 0, trPorArriba = 1, trPorAbajo = 2 };
// Result of IntersecRangNum: the two ends of a range.
using TArrayVar = std::array<rtl::Variant, 2>;
// Result of SepararPalabras.
using TArrayPalabras = QStringList;

// The suite's general library data module: the run's error list and error flag, the error
// report, the process log, counters and the shared date, number, text, query and location
// routines. One instance, DtmGnLibre, created by the module's load entry and freed by its
// unload entry. Creating it builds the components; nothing is connected or opened then.
//
// The member definitions are spread by group: UGnLibre.cpp (components), UGnLibreErrors.cpp
// (run error list), UGnLibreTypes.cpp (type tests and date parts); the report, process log,
// counters, connection, dates, numbers, queries and locations follow the same pattern.
class TDtmGnLibre : public ui::TDataModule
{
    Q_OBJECT
public:
    explicit TDtmGnLibre(QObject *owner = nullptr);
    ~TDtmGnLibre() override;

    // --- Components ------------------------------------------------------------------------
    // The run error list: one 8-bit text column TXT_ERRO of 1024 characters, rows in the order
    // written. Closed until the first InicLog.
    data::TClientDataSet *CdsRptErrores = nullptr;
    data::TStringField *CdsRptErroresTXT_ERRO = nullptr;
    // Receives an error data packet for CopiarErrores; its columns come from the packet.
    data::TClientDataSet *CdsRptErrorAux = nullptr;
    data::TMemoField *CdsRptErrorAuxTEX_EROR = nullptr;
    // The session's rows of the process log, read for the error report through the
    // provider "DtsPGnDloge". Parameters PSM_COD_EMPR, PIN_RMT_LOGP, PST_COD_PROG.
    suite::SClientDataSet *QryGnDloge = nullptr;
    data::TSmallintField *QryGnDlogeCOD_EMPR = nullptr;
    data::TIntegerField *QryGnDlogeRMT_LOGP = nullptr;
    data::TStringField *QryGnDlogeCOD_USUA = nullptr;
    data::TStringField *QryGnDlogeCOD_PROG = nullptr;
    data::TDateTimeField *QryGnDlogeFEC_PROC = nullptr;
    data::TIntegerField *QryGnDlogeRMT_ERRO = nullptr;
    data::TMemoField *QryGnDlogeTXT_ERRO = nullptr;
    // Still to come with their groups: the report RptErrores and its links frxDtsErrorres,
    // frxDtsGnEmpre, frxDtsGnDloge (report); QryInsGnDloge, QryUpdGnDloge, QryGnProgr,
    // QryGnDlogeCount, QryGnDlogeIns, QryInsGnDlogeCache, QryTemporal (process log);
    // DBGnLibre (connection); QryPais, QryDpto, QryMpio, QryLoca (locations).

private:
    // --- Fields (all zero at creation) -------------------------------------------------------
    bool gBoCacheLogErrores = false;   // the process log runs in cached mode

public:
    int16_t gSmCodigoEmpresa = 0;      // company of the process log, flag journal and report
    TTextFile gTxArcErro;              // the error text file
    TTextFile gTxArcBand;              // the flag journal's text file
    bool gBoBanderasAbierto = false;   // the flag journal's file is open
    bool gBoIndErro = false;           // an error line was recorded since the last InicLog
    bool gBoArchivoAbierto = false;    // kept for callers; the library neither reads nor writes it
    suite::SQuery *gQrTemporalB = nullptr; // the flag journal's insert query, while it runs
    suite::SProvider *gDtsProvider = nullptr; // kept for callers; unused by the library
    QString gStCodUsua;                // user of the process log, flag journal and report
    QString gStCodProg;                // program of the process log, flag journal and report
    QString gStRptDefinicion;          // description line of the error report
    QString gStTituloRpt;              // title line of the error report
    rtl::TDate gDtFecProc = 0;         // process date of the process log and flag journal
    int32_t gInRmtLogP = 0;            // log number (the session id)
    int32_t gInRmtThrd = 0;            // thread number of the log rows
    rtl::OleVariant gDataIB;           // counter key (company, table, column) of the flag rows

    // --- Run error list ------------------------------------------------------------------------
    // Starts a new list: leaves cached log mode, clears the error flag, creates the list's
    // table when it is not open yet and removes all its rows.
    void InicLog();
    // Sets the error flag, then appends "<b>" + code + ":</b>  " + the trimmed, cleaned
    // message, cut to 1024 characters. A code that reads as a number is written rounded to a
    // whole number (halves away from zero); any other code as its text (Null: empty).
    // Before the first InicLog the append fails with the dataset's error (the flag stays set).
    void GrabarLogCli(const rtl::Variant &pVaCodigo, const QString &pStMenErro);
    // Sets the error flag and appends the trimmed, cleaned message, cut to 1024 characters.
    void GrabarLogQ2Cli(const QString &pStMenErro);
    // Appends the TEX_EROR text of every row of an XML data packet, in packet order, neither
    // cleaned nor trimmed; the flag is not changed. A text that is not a valid packet, or has
    // no TEX_EROR column, raises while loading and appends nothing.
    void CopiarErrores(const QString &pStErrores);
    // Stores the current local date and time in pDtHorFina; pDtHorInic is not read.
    // Closes nothing.
    void CerrarLog(rtl::TDateTime pDtHorInic, rtl::TDateTime &pDtHorFina);

    // Connection and configuration
    // The library's own connection. Closed at creation; it opens on the first statement run on
    // it and stays open until the data module goes. Its settings are read once, at creation,
    // from the section [DBGnLibre] of the configuration file (keys DriverID, SERVER, PORT,
    // DATABASE, USER_NAME, PASSWORD): DriverID defaults to "MSSQL", DATABASE and USER_NAME to
    // "NORVIA"; the server and the password have no built-in value (the file holding the
    // password should be readable by its owner only).
    suite::SDatabase *DBGnLibre = nullptr;
    // The suite's configuration file: $NORVIA_TEXTOS_INI, else norvia/version/textos.ini in
    // the user's configuration folder (~/.config on Linux).
    static QString ArchivoConfiguracion();
    // Its section with the library connection's settings.
    static QString SeccionConexion();
    // After-connect handler of DBGnLibre: sets the session's date handling by the upper-cased
    // driver name ("MSSQL": SET NOCOUNT OFF, SET DATEFORMAT dmy; "ORA": the NLS date format;
    // others nothing). Sender is not read. A failing statement fails the opening.
    void DBGnLibreAfterConnect(QObject *Sender);
    // [VERSION] MSSQL of the configuration file as a whole number; 65 when the file, key or a
    // whole number is missing. Read afresh at every call.
    int16_t VersionMSSQL() const;
    // pDTFecha written with [FormatoFechaServidor] Formato of the configuration file and the
    // process-wide format settings; an empty or missing pattern raises rtl::Exception
    // "No se ha configurado un formato para fecha de servidor". Read afresh at every call.
    QString FechaServidor(rtl::TDateTime pDTFecha) const;

    // Process log
    // The process log's statements (on DBGnLibre until a start points them at the caller's
    // connection). QryInsGnDloge holds GN_DLOGE's columns and lends its connection to the
    // SET NOCOUNT statements; QryGnDlogeIns and QryUpdGnDloge are built by InicLog.
    suite::SQuery *QryInsGnDloge = nullptr;
    suite::SQuery *QryUpdGnDloge = nullptr;
    suite::SQuery *QryGnProgr = nullptr;          // the program master lookup, :PSTCODPROG
    data::TStringField *QryGnProgrCOD_PROG = nullptr;
    suite::SQuery *QryGnDlogeCount = nullptr;     // rows of a log key, column CONTEO
    suite::SQuery *QryGnDlogeIns = nullptr;
    // The cached mode's buffer: GN_DLOGE's columns, an empty row set to append to.
    data::TADQuery *QryInsGnDlogeCache = nullptr;
    data::TStringField *QryInsGnDlogeCacheACT_USUA = nullptr;
    data::TDateTimeField *QryInsGnDlogeCacheACT_HORA = nullptr;
    data::TStringField *QryInsGnDlogeCacheACT_ESTA = nullptr;
    data::TSmallintField *QryInsGnDlogeCacheCOD_EMPR = nullptr;
    data::TIntegerField *QryInsGnDlogeCacheRMT_LOGP = nullptr;
    data::TStringField *QryInsGnDlogeCacheCOD_USUA = nullptr;
    data::TStringField *QryInsGnDlogeCacheCOD_PROG = nullptr;
    data::TDateTimeField *QryInsGnDlogeCacheFEC_PROC = nullptr;
    data::TAutoIncField *QryInsGnDlogeCacheRMT_ERRO = nullptr;
    data::TIntegerField *QryInsGnDlogeCacheRMT_THRD = nullptr;
    data::TMemoField *QryInsGnDlogeCacheTXT_ERRO = nullptr;
    // A spare query without statement or connection of its own; the starts repoint it.
    suite::SQuery *QryTemporal = nullptr;

    // Starts the process log in direct mode on pDataBase: restarts the run error list as
    // InicLog() does, takes the user only while gStCodUsua is blank, points every query of the
    // data module at pDataBase, takes the program code from the program master (in its letter
    // case; a blank code becomes the executable's name without ".exe") and builds the insert
    // and update statements for the driver. pStSqlQbe is not read. A code that is blank or
    // missing from GN_PROGR raises "Error al iniciar Log de Errores: El código de programa no
    // ha sido encontrado en el maestro de programas."; a null pDataBase raises before any
    // change.
    void InicLog(const QString &pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                 suite::SDatabase *pDataBase, const QString &pStCodUsua, rtl::TDate pDtFecProc,
                 const QString &pStSqlQbe, int32_t pInThreadID);
    // InicLog, then cached mode: lines are buffered and applied 50 at a time. On driver "ORA"
    // the buffer's RMT_ERRO becomes a plain writable column (sent as 0) for good.
    void InicLogCache(const QString &pStNomProg, int16_t pSmCodigoEmpresa, int32_t pInSessionID,
                      suite::SDatabase *pDataBase, const QString &pStCodUsua, rtl::TDate pDtFecProc,
                      const QString &pStSqlQbe, int32_t pInThreadID);
    // Records "<b>" + code + ":</b>  " + the cleaned (untrimmed) message and sets the error
    // flag. Direct mode: the key's first line inserts its row (cut to 1024 characters), later
    // lines are appended to it after CR LF (whole); database errors are re-raised with
    // "Error GrabarLog: " before the message. Cached mode: one buffered row per line (cut to
    // 1024). On MSSQL the connection runs SET NOCOUNT OFF before a direct write and
    // SET NOCOUNT ON on every way out.
    void GrabarLog(const rtl::Variant &pVaCodigo, const QString &pStMenErro);
    // As GrabarLog with the cleaned message alone, never cut.
    void GrabarLogQ2(const QString &pStMenErro);
    // Applies the buffered rows when there are any; commits the buffer only when none failed.
    void AplicarLogCache();
    // Writes pStMenErro and a blank as one line to gTxArcErro (opened by the caller);
    // rtl::EInOutError when it is not open or the write fails.
    void GrabarTitulo(const QString &pStMenErro);
    // Deletes a log through the server's EjecutarSQL, values bound: GN_DLOGE rows first, then
    // GN_LOGPR's, user and program trimmed and upper-cased. A refusal (1) raises "Error al
    // Borrar el Detalle del Log de Errores: " / "Error al Borrar el Log de Errores: " with the
    // server's text; after the first the head rows are left alone.
    void LimpiarLogErrores(suite::TCustomRemoteServer *pDcomCnction, int16_t pSmCodEmpr,
                           int32_t pInSessionID, const QString &pStCodUsua, const QString &pStCodProg);
    // Deletes GN_RGPRO rows of a process id, user and program sent unchanged; a refusal raises
    // "Error al Borrar el Registro del Proceso: " with the server's text.
    void LimpiarRegistroProc(suite::TCustomRemoteServer *pDcomCnction, int16_t pSmCodEmpr,
                             int32_t pInSessionID, const QString &pStCodUsua, const QString &pStCodProg);

    // Counters, flags and file names
    // Draws the next number of the counter [company, table, column] on DBGnLibre: above both
    // the number stored in GN_CORMT and the column's highest value for the company; stores it
    // and returns it. Read and write run in one transaction that holds the counter's lock, so
    // concurrent callers never get the same number. A key that is not an array of three, or a
    // company that is no number, raises rtl::EVariantTypeCastError; table and column names
    // must be plain identifiers (they enter the statement text), else rtl::Exception. Nothing
    // runs in either case.
    int32_t GenerarRMT(const rtl::OleVariant &pDataIn);
    // Starts the flag journal: creates the file's folders and opens the file for appending
    // (created when missing; lines in Windows-1252 with CR LF), points every SQuery of the
    // data module at pDataBase, makes gQrTemporalB on DBGnLibre, fills a blank program code
    // from the executable's name and a blank user with pStCodUsua, and sets the counter key
    // [company, "GN_DLOGF", "RMT_FLAG"]. A journal already open is closed first. A null
    // pDataBase raises before any change.
    void InicBanderas(const QString &pStArchivoBanderas, suite::SDatabase *pDataBase,
                      const QString &pStCodUsua, rtl::TDate pDtFecProc);
    // Writes the flag as one line of the flag file, then inserts its GN_DLOGF row numbered by
    // GenerarRMT. On a closed journal rtl::EInOutError (not open) and no row.
    void GenerarBandera(const QString &pStMenBand);
    // Ends the flag journal (a closed journal: nothing). The arguments are not read. The
    // journal is closed even when closing the file fails; that failure is then raised.
    void CerrarBanderas(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina);
    // Sequential form: folder + base + "_" + number of at least three digits + extension, the
    // first that does not exist (or, with pBoUseExist, exists and is not in use), from 1.
    // rtl::Exception when every number up to 32767 is taken.
    QString GenerarSecuenciaArchivo(const QString &pStFileName, bool pBoUseExist);
    // Random form: pStFileName + three digits (000..099) + "." + pStFileExt, a name that does
    // not exist or can be opened for writing by nobody else; each candidate is stored in
    // pStArchivoError as it is tried. Each of the 100 names is tried once at most, in random
    // order; rtl::Exception when none is free.
    void GenerarSecuenciaArchivo(const QString &pStFileName, const QString &pStFileExt,
                                 QString &pStArchivoError);
    // True when the file exists and is held: read-only (no write permission for anyone, also
    // for a superuser), cannot be opened for reading and writing, or carries another holder's
    // lock (flock, or an fcntl lock of another process). A missing name gives false.
    bool ArchivoenUso(const QString &pStFileName) const;

private:
    void createConnection();
    void createProcessLog();
    void writeProcessLogLine(const QString &line, bool cutNewRows);
    void pointQueriesAt(suite::SDatabase *database, bool includeCache);
    static QString programFromExecutable();

public:

    // --- Type tests and date parts -------------------------------------------------------------
    // True when the value converts to a double (numbers, Booleans, dates, empty as 0, a text
    // that reads as a number); never raises.
    bool EsNumero(const rtl::Variant &pVrNumero) const;
    // True when the value converts to a date-time; a variant conversion error gives false,
    // any other error reaches the caller.
    bool EsFecha(const rtl::Variant &pVrFecha) const;
    rtl::Word Year(rtl::TDateTime pTDFecha) const;
    rtl::Word Month(rtl::TDateTime pTDFecha) const;
    rtl::Word Day(rtl::TDateTime pTDFecha) const;

private:
    // Strips the database drivers' prefixes and "dbo." from an error message.
    QString DepurarMensaje(const QString &pStMensaje) const;
    void appendLine(const QString &line);

    void createErrorList();
    void createProcessLogReader();
};

// The module's one general library data module; null while the module is not loaded.
extern TDtmGnLibre *DtmGnLibre;

} // namespace support
