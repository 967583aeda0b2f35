#pragma once

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/DataModule.h"
#include "support/TextFile.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

namespace data {
class TADQuery;
class TClientDataSet;
class TDataSet;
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
class SDatabase;
class TCustomRemoteServer;
class TNorviaDBgrid;
} // namespace suite

namespace data {
class TADQuery;
class TAutoIncField;
} // namespace data

namespace report {
class TfrxDBDataset;
class TfrxReport;
} // namespace report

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

    // --- Error report -------------------------------------------------------------------------
    // RptErrores prints the run error list, then the session's rows of the process log, under a
    // page header with the company's logo, name and NIT and the report's title and description,
    // above a footer with program and user (US Letter, portrait). Its links, by user name:
    // "CdsRptErrores" (CdsRptErrores), "QryGnDloge" (QryGnDloge) and "QryGnEmpre" (the company
    // dataset of the last GenerarRptError; none before the first).
    report::TfrxReport *RptErrores = nullptr;
    report::TfrxDBDataset *frxDtsErrorres = nullptr;
    report::TfrxDBDataset *frxDtsGnDloge = nullptr;
    report::TfrxDBDataset *frxDtsGnEmpre = nullptr;
    // Points the company link at pQryGnEmpre (open, on the company), reads the log rows of
    // company gSmCodigoEmpresa and log number pInSessionID through pQryGnEmpre's remote server,
    // prepares the report anew and shows it in the modal preview; returns when the preview is
    // closed. An error opening the log rows reaches the caller before any preview. pBoCliente
    // changes nothing. A null pQryGnEmpre raises rtl::Exception.
    void GenerarRptError(int32_t pInSessionID, suite::SClientDataSet *pQryGnEmpre, bool pBoCliente);
    // The report's value handler: gStCodUsua, gStNomProg (gStCodProg), gStTituloReporte
    // ("Reporte Errores" when gStTituloRpt is exactly one blank, else gStTituloRpt) and
    // gStRptDefinicion, names compared exactly; any other name leaves Value as it is.
    void RptErroresGetValue(const QString &VarName, rtl::Variant &Value);

private:
    void createErrorReport();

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

    // Dates ------------------------------------------------------------------------------------
    // Dates are split and built in the proleptic Gregorian calendar; the parts of the commercial
    // rules are 16-bit unsigned, the amounts 16-bit signed. Unit letters are taken in either
    // case (a..z only), calendar letters ("A" actual, "C" commercial 30/360) exactly.
    rtl::TDateTime EneroPrimero(rtl::TDateTime pDTFecha) const;
    rtl::TDateTime DiciembreUltimo(rtl::TDateTime pDTFecha) const;
    rtl::TDateTime PrimerDiaDelMes(rtl::TDateTime pDTFecha) const;
    // PrimerDiaDelMes of one month ahead (SumaAFecha with "M"), minus one day; fails as
    // EncodeDateC does (January of 2100: its February 29 is no date).
    rtl::TDateTime UltimoDiaDelMes(rtl::TDateTime pDTFecha) const;
    // Every year divisible by 4, century years included (no Gregorian exception).
    bool EsBisiesto(rtl::Word Year) const;
    // "C": the full upper-case Spanish name; any other letter the three-letter one; a month
    // outside 1..12 gives "".
    QString NombreMes(int16_t pSmMes, QChar pChTipo) const;
    // FormatDateTime with the process-wide settings after turning A..Z of the pattern to a..z.
    QString FormatearFecha(rtl::TDateTime pTDFecha, const QString &pStFormato) const;
    // Commercial rule for a start date: a day 31 becomes 30.
    void ValidarLimFecCalComInic(rtl::Word &pWoYear, rtl::Word &pWoMonth, rtl::Word &pWoDay) const;
    // Commercial rule: the last day of February (by EsBisiesto) and any day 31 become 30.
    void ValidarLimFecCalCom(rtl::Word &pWoYear, rtl::Word &pWoMonth, rtl::Word &pWoDay) const;
    // A date from parts: the month carried into the year (16-bit arithmetic), then a day past
    // the end of the month clamped to it (February by EsBisiesto). Parts still outside the
    // calendar raise the run time's invalid-date rtl::EConvertError.
    rtl::TDateTime EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia) const;
    // Base = the date (plus one day when pBoAjusteUnDia); "D" days and "S" weeks keep the time
    // of day; "M" months and "A"/"Y" years go through EncodeDateC and drop it. Another letter
    // raises "Unidad de Tiempo inválida para la función SumaAFecha".
    rtl::TDateTime SumaAFecha(int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                              bool pBoAjusteUnDia) const;
    // As SumaAFecha; for "D" in calendar "C" every day 31 from the base through base + amount
    // adds one more day.
    rtl::TDateTime SumaAFechaComerc(int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDFecha,
                                    bool pBoAjusteUnDia, QChar pChTipoCalen) const;
    // Days from start to end, both counted: "A" whole days apart plus one (absolute); "C" the
    // 30/360 count (negative when the end comes first). Any other first letter gives 0.
    // Counts are 16-bit: spans beyond -32768..32767 wrap as a SmallInt does.
    int16_t DiasEntre(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                      const QString &pStTipoDeCalentario) const;
    // As DiasEntre, except: "A" is end - start + 1 truncated (signed, the time of day counts);
    // "C" treats the start with ValidarLimFecCalComInic.
    int16_t DiasEntreConsol(rtl::TDateTime pDTFechaIni, rtl::TDateTime pDTFechaFin,
                            const QString &pStTipoDeCalentario) const;
    // The time of day plus hours "H", minutes "M", seconds "S" or milliseconds "L" (another
    // letter adds nothing), carried upward and, for negative amounts, borrowed downward; the
    // date part is dropped. A result outside 00:00:00.000..23:59:59.999 raises the run time's
    // invalid-time rtl::EConvertError.
    rtl::TDateTime SumaATiempo(int16_t pSmCantidad, QChar pChUnidad, rtl::TDateTime pTDTiempo) const;
    // "<d>D:<h>H:<m>M:<s>S." of the span, each part truncated toward zero and carrying its own
    // sign; the milliseconds are dropped. The span is taken to the nearest millisecond first,
    // so that a duration given from 0 (a stopwatch reading) loses nothing to rounding.
    QString TimeEllapsed(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina) const;

    // Numbers ----------------------------------------------------------------------------------
    // The three rounding rules round a negative number as its size and give the sign back
    // (halves away from zero; trPorArriba makes the size larger, trPorAbajo smaller).
    // The number rounded to a multiple of 10^pSmPotenciaDiez, halves up.
    rtl::Extended RedondearFloat(rtl::Extended pExNumero, int16_t pSmPotenciaDiez) const;
    // The number rounded to a multiple of the step by the kind; an exact multiple stays. A step
    // of 0 raises rtl::EZeroDivide (rtl::EInvalidOp for 0 / 0).
    rtl::Extended RedondearValor(rtl::Extended pNumeroARedondear, int32_t pNumeroDeRedondeo,
                                 TTipoRedondeo pTipoRedondeo) const;
    // Two decimals; the cents go up by one when the third decimal, rounded at the fourth, is 5
    // or more (7.1249 gives 7.13).
    rtl::Extended RedondearVenez(rtl::Extended pExNumero) const;
    // The number written by FormatFloat with the pattern and read back by StrToFloat; a
    // pattern that does not read back (group separators, literals) raises rtl::EConvertError.
    rtl::Extended FormatearFloat(const QString &pStFormato, rtl::Extended pExNumero) const;
    // FormatFloat of Value when EsNumero holds for it, else of Default.
    QString FormatFloatDef(const QString &Format, const rtl::Variant &Value, rtl::Extended Default) const;
    // FloatToStr with its first "," turned into ".".
    QString FStFormatearFlotante(rtl::Extended PExValFlot) const;
    // Whole part, separator, exactly pSmDecimales digits, rounded halves away from zero; no
    // group separators; 0 or fewer decimals round to a whole number and write none.
    QString FormatearNumero(rtl::Extended pExNumero, const QString &pStSeparador, int16_t pSmDecimales) const;
    // The common part of two ranges (ends included, compared as variants), or two Nulls.
    TArrayVar IntersecRangNum(const rtl::Variant &pVrRango1Izq, const rtl::Variant &pVrRango1Der,
                              const rtl::Variant &pVrRango2Izq, const rtl::Variant &pVrRango2Der) const;
    // The text cut ("D" keeps the left, "I" the right) or filled ("D" fills on the left, "I"
    // on the right) to exactly pSmLongitud characters; another letter gives "".
    QString CorregirLongitud(int16_t pSmLongitud, const QString &pStCadena, QChar pChTruncamiento,
                             QChar pChRelleno, QChar pChJustificacion) const;
    // The words between blanks (U+0020 only), untrimmed; words that trim to nothing are
    // dropped. Any length of text.
    TArrayPalabras SepararPalabras(const QString &pStFrase) const;

    // Queries ----------------------------------------------------------------------------------
    // Opens the dataset with the values, value i for parameter i. An open dataset whose first
    // parameters already hold the values (none empty or Null, the list not empty) is left as it
    // is unless forced. Otherwise it is closed, the values that are neither empty nor Null are
    // stored by the parameter's declared type (or by the value's kind), and it is opened once
    // every input parameter has a value; an input parameter without one raises
    // "No se ha asignado el parámetro <n> de la consulta <name>" and leaves it closed. At the
    // end an open dataset with rows stands on its first row. The suite's SClientDataSet and
    // SQuery are taken through their bases.
    void ReConsultar(data::TClientDataSet &pDataSet, const std::vector<rtl::Variant> &pValores);
    void ReConsultar(data::TADQuery &pDataSet, const std::vector<rtl::Variant> &pValores);
    void ReConsultar(data::TClientDataSet &pDataSet, const std::vector<rtl::Variant> &pValores,
                     bool pBoForzar);
    void ReConsultar(data::TADQuery &pDataSet, const std::vector<rtl::Variant> &pValores, bool pBoForzar);
    // The command text from the first "WHERE" (letter case ignored, found inside words too) to
    // the end, or to two characters before "ORDER BY" (else "GROUP BY"); "" without a WHERE.
    QString SentenciaWhere(const suite::SClientDataSet &pQry) const;
    // Closes the query, cuts its SQL at the first "ORDER BY" (letter case ignored), adds the
    // line " ORDER BY " + pStFiltro unless pStFiltro is blank, and opens it.
    void VerOrden(suite::SQuery &pQuery, const QString &pStFiltro);
    // The dataset itself when its owner's name holds no "_"; else the component of the
    // dataset's name inside the application's component of the owner's name (names compared
    // without letter case). Null for a null dataset, and when the application owns no
    // component of that name or that component holds none of the dataset's name. A component
    // of that name that is no dataset raises rtl::Exception.
    data::TDataSet *BuscarDataset(data::TDataSet *pDataset) const;
    // Index of the first grid column showing the field NomCampo (case-sensitive); when none
    // does, the column list's out-of-range rtl::EListError.
    int32_t NumeroColumna(const suite::TNorviaDBgrid &Grilla, const QString &NomCampo) const;

    // Locations and stopwatch ------------------------------------------------------------------
    // Lookup datasets over the provider "DtsPTemporal", closed at creation, loaded at the first
    // LocalQuerys and kept with those rows until the module goes. Each keeps only the rows
    // whose code at its level is above 0 (an always active filter).
    suite::SClientDataSet *QryPais = nullptr;   // countries of gn_paise
    data::TSmallintField *QryPaiscod_pais = nullptr;
    data::TStringField *QryPaisnom_pais = nullptr;
    data::TStringField *QryPaisabr_pais = nullptr;
    data::TIntegerField *QryPaisind_pais = nullptr;
    data::TSmallintField *QryPaiscod_mone = nullptr;
    data::TStringField *QryPaisact_usua = nullptr;
    data::TDateTimeField *QryPaisact_hora = nullptr;
    data::TStringField *QryPaisact_esta = nullptr;
    suite::SClientDataSet *QryDpto = nullptr;   // departments of gn_divip
    data::TSmallintField *QryDptocod_dpto = nullptr;
    data::TStringField *QryDptonom_mpio = nullptr;
    data::TSmallintField *QryDptocod_pais = nullptr;
    suite::SClientDataSet *QryMpio = nullptr;   // municipalities of gn_divip
    data::TSmallintField *QryMpiocod_pais = nullptr;
    data::TSmallintField *QryMpiocod_dpto = nullptr;
    data::TSmallintField *QryMpiocod_mpio = nullptr;
    data::TStringField *QryMpionom_mpio = nullptr;
    suite::SClientDataSet *QryLoca = nullptr;   // localities of gn_divip; the server's columns

    // The names of a country, its department, municipality and (unless Loca is Null) locality.
    // A place not found is "NO EXISTE"; a locality 0 not found is "". The connection serves
    // only to load a lookup dataset that is not open yet; a load failure reaches the caller.
    void LocalQuerys(suite::TCustomRemoteServer *DComConnection, const rtl::Variant &Pais,
                     const rtl::Variant &Dpto, const rtl::Variant &Mpio, const rtl::Variant &Loca,
                     QString &NomPais, QString &NomDpto, QString &NomMpio, QString &NomLoca);
    // Calls the server method "DiviPol" with the values (Null sent as the byte 0) and writes the
    // i-th value it returns, as text, into the field named pCampos[i]. A result other than 0
    // raises the server's error text and writes nothing; a missing field or a result shorter
    // than pCampos raises after the fields before it were written.
    void DiviPol(suite::TCustomRemoteServer *pDcomCnction, data::TDataSet *pDataSet,
                 const std::vector<rtl::Variant> &pValores, const QStringList &pCampos);
    // Five stopwatches, 1 to 5, shared by the whole module and 0 (30/12/1899) until started.
    // "I" starts one and returns the start; "R" returns the time since its start (days). Another
    // action raises "Accion inválida para la función Cronometro", a number outside 1..5
    // "Número de cronómetro inválido ...".
    rtl::TDateTime Cronometro(uint8_t pByCronometro, QChar pChAccion);
    void IniciarCronometro(uint8_t pByCronometro);
    rtl::TDateTime GetTiempoCronometro(uint8_t pByCronometro);

private:
    // Builds QryPais .. QryLoca; run by the constructor.
    void createLocationQueries();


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
