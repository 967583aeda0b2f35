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
    // Still to come with their groups: QryInsGnDloge, QryUpdGnDloge, QryGnProgr,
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
