// The error report.
#include "support/UGnLibre.h"

#include "platform/data/ClientDataSet.h"
#include "platform/report/frxBand.h"
#include "platform/report/frxDBDataset.h"
#include "platform/report/frxMemoView.h"
#include "platform/report/frxPictureView.h"
#include "platform/report/frxReport.h"
#include "platform/report/frxReportPage.h"
#include "platform/rtl/Exceptions.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/CustomRemoteServer.h" // ClientDataSet.h needs the complete class
#include "platform/ui/Graphics.h"

using namespace Qt::StringLiterals;

namespace support {

namespace {

// The grey of every other line of the two data bands.
constexpr ui::TColor kOddLineGrey = 0xE9E9E9;   // 15329769

// Joins a dataset to the report engine. The user name is the one used in the memo expressions, as
// in [QryGnDloge."TXT_ERRO"], so renaming it here means changing those texts too. The component
// name and the user name may differ, as they do for frxDtsErrorres. A null dataset is accepted for
// a link that is filled later.
report::TfrxDBDataset *makeLink(QObject *owner, const QString &name, const QString &userName,
                                data::TDataSet *dataSet, const QStringList &fields)
{
    auto *link = new report::TfrxDBDataset(owner);
    link->SetName(name);
    link->SetUserName(userName);
    link->SetDataSet(dataSet);
    link->SetFields(fields);
    // Leaves the dataset open when the report has run; closing it stays with the code that opened
    // it.
    link->SetCloseDataSource(false);
    return link;
}

// Returns the memo so that the caller can chain its stretch, shift or alignment setting. Positions
// are relative to the band.
report::TfrxMemoView *headerText(report::TfrxBand *band, const QString &name, double left, double top, double width,
                                 double height, const QString &text, int points)
{
    report::TfrxMemoView *memo = band->AddMemo(name, left, top, width, height, text);
    memo->SetFont(ui::MakeFont(u"Arial"_s, points, true));
    return memo;
}

// A data band over one link: one text object across the printable width, growing with its
// text, bold code tags applied, every odd line grey.
void errorLines(report::TfrxReportPage *page, const QString &bandName, const QString &memoName,
                report::TfrxDBDataset *link, const QString &text)
{
    report::TfrxBand *band = page->AddBand(report::btMasterData, bandName, 5);
    // The band has to stretch as well, or a memo grown to its text would not fit in the 5 given
    // here. Splitting lets a long error run on over a page break.
    band->SetStretched(true);
    band->SetAllowSplit(true);
    band->SetDataSet(link);
    report::TfrxMemoView *memo = band->AddMemo(memoName, 0, 0, page->PrintableWidth(), 5, text);
    memo->SetStretchMode(report::smActualHeight);
    memo->SetAllowHTMLTags(true);
    report::TfrxHighlight &highlight = memo->Highlight();
    // LINE counts the rows from 1, so rows 1, 3 and 5 give 1 and turn grey, while rows 2 and 4
    // give 0 and stay plain.
    highlight.Condition = u"(<LINE> MOD 2)<>0"_s;
    highlight.Color = kOddLineGrey;
    highlight.ApplyFill = true;
    // Only the background changes; the memo keeps its own font on the grey rows.
    highlight.ApplyFont = false;
}

} // namespace

// Builds the whole report design in code. CdsRptErrores and QryGnDloge must exist by now, because
// their links take the pointers here, and GenerarRptError can run only after this, since it uses
// the links and RptErrores.
void TDtmGnLibre::createErrorReport()
{
    frxDtsErrorres = makeLink(this, u"frxDtsErrorres"_s, u"CdsRptErrores"_s, CdsRptErrores, {u"TXT_ERRO"_s});
    frxDtsGnDloge = makeLink(this, u"frxDtsGnDloge"_s, u"QryGnDloge"_s, QryGnDloge,
                             {u"COD_EMPR"_s, u"RMT_LOGP"_s, u"COD_USUA"_s, u"COD_PROG"_s, u"FEC_PROC"_s,
                              u"RMT_ERRO"_s, u"TXT_ERRO"_s});
    // The company dataset belongs to the caller of GenerarRptError, which attaches it for each
    // run.
    frxDtsGnEmpre = makeLink(this, u"frxDtsGnEmpre"_s, u"QryGnEmpre"_s, nullptr,
                             {u"NOM_EMPR"_s, u"NIT_EMPR"_s, u"PAI_EMPR"_s, u"BMP_REPO"_s});

    RptErrores = new report::TfrxReport(this);
    RptErrores->SetName(u"RptErrores"_s);
    RptErrores->SetTitle(u"Reporte de errores"_s);
    // The report resolves dataset names in expressions through this list, so a link left out would
    // leave its fields without a value.
    RptErrores->AddDataSet(frxDtsErrorres);
    RptErrores->AddDataSet(frxDtsGnDloge);
    RptErrores->AddDataSet(frxDtsGnEmpre);
    // Bracketed names that are not dataset fields, such as [gStTituloReporte], are asked for here
    // while the pages are being built.
    RptErrores->OnGetValue = [this](const QString &VarName, rtl::Variant &Value) { RptErroresGetValue(VarName, Value); };
    report::TfrxPreviewOptions &preview = RptErrores->PreviewOptions();
    preview.Zoom = 1.0;
    preview.AllowEdit = false;
    // A modal preview keeps GenerarRptError waiting in ShowPreparedReport until the user closes
    // the window.
    preview.Modal = true;
    preview.Buttons = report::pbPrint | report::pbLoad | report::pbSave | report::pbExport | report::pbZoom
                      | report::pbFind | report::pbOutline | report::pbPageSetup | report::pbTools | report::pbEdit
                      | report::pbNavigator | report::pbExportQuick;

    report::TfrxReportPage *page = RptErrores->AddPage(u"Page1"_s);
    // Letter paper in millimetres. With the 10 mm margins the printable width is 215.9 - 10 - 10 =
    // 195.9, which errorLines uses for its memos.
    page->SetPaperSize(215.9, 279.4);
    page->SetOrientation(report::poPortrait);
    page->SetMargins(10, 10, 10, 10);

    report::TfrxBand *header = page->AddBand(report::btPageHeader, u"PageHeader1"_s, 25);
    header->SetStretched(true);
    // The logo takes the first 40 of the width, which is why the company texts start at 40 or
    // further right.
    report::TfrxPictureView *logo = header->AddPicture(u"PicLogo"_s, 0, 0, 40, 25);
    logo->SetDataSet(frxDtsGnEmpre);
    logo->SetDataField(u"BMP_REPO"_s);
    logo->SetCenter(true);
    logo->SetTransparent(false);
    // The name starts at 3 and is 5 high, so it ends at 8, where the NIT memo begins. A longer
    // name grows downwards, and the memos set to smWhenOverlapped move down instead of being
    // printed over.
    headerText(header, u"MemNomEmpr"_s, 40, 3, 120, 5, u"[QryGnEmpre.\"NOM_EMPR\"]"_s, 10)
        ->SetStretchMode(report::smActualHeight);
    headerText(header, u"MemNitEmpr"_s, 110, 8, 50, 4, u"NIT: [QryGnEmpre.\"NIT_EMPR\"]"_s, 8)
        ->SetShiftMode(report::smWhenOverlapped);
    // Both texts can grow and be pushed: a definition at 16 moves down when the title at 12 needs
    // more than its 4.
    for (auto [name, top, text] : {std::tuple{u"MemTitulo"_s, 12.0, u"[gStTituloReporte]"_s},
                                   std::tuple{u"MemDefinicion"_s, 16.0, u"[gStRptDefinicion]"_s}}) {
        report::TfrxMemoView *memo = headerText(header, name, 40, top, 120, 4, text, 8);
        memo->SetStretchMode(report::smActualHeight);
        memo->SetShiftMode(report::smWhenOverlapped);
    }
    // A fixed column at the right edge, in steps of 4. PAGE#, DATE and TIME are variables of the
    // report engine, so RptErroresGetValue has no branch for them.
    for (auto [name, top, text] : {std::tuple{u"MemPagina"_s, 8.0, u"Página: [PAGE#]"_s},
                                   std::tuple{u"MemFecha"_s, 12.0, u"Fecha: [DATE]"_s},
                                   std::tuple{u"MemHora"_s, 16.0, u"Hora: [TIME]"_s}})
        headerText(header, name, 170, top, 26, 4, text, 6)->SetVAlign(report::vaCenter);

    // The two bands are independent and print one after the other: first the rows of
    // CdsRptErrores, then those of the process log.
    errorLines(page, u"MasterData1"_s, u"MemTxtErrores"_s, frxDtsErrorres, u"[CdsRptErrores.\"TXT_ERRO\"]"_s);
    errorLines(page, u"MasterData2"_s, u"MemTxtDloge"_s, frxDtsGnDloge, u"[QryGnDloge.\"TXT_ERRO\"]"_s);

    report::TfrxBand *footer = page->AddBand(report::btPageFooter, u"PageFooter1"_s, 4);
    report::TfrxMemoView *program = footer->AddMemo(u"MemPrograma"_s, 0, 0, 40, 4, u"Norvia: [gStNomProg]"_s);
    program->SetFont(ui::MakeFont(u"Arial"_s, 8));
    program->SetHAlign(report::haRight);
    report::TfrxMemoView *user = footer->AddMemo(u"MemUsuario"_s, 60, 0, 50, 4, u"Usuario: [gStCodUsua]"_s);
    user->SetFont(ui::MakeFont(u"Arial"_s, 8));
}

// Prints the rows CdsRptErrores holds at this moment, followed by the log rows of one process. A
// null company dataset is refused before anything is changed, because both the heading and the
// server connection come from it.
void TDtmGnLibre::GenerarRptError(int32_t pInSessionID, suite::SClientDataSet *pQryGnEmpre, bool pBoCliente)
{
    if (!pQryGnEmpre)
        throw rtl::Exception(u"El reporte de errores necesita el conjunto de datos de la empresa."_s);
    frxDtsGnEmpre->SetDataSet(pQryGnEmpre);
    // The log is read through the same server as the company data. This has to be set before Open.
    QryGnDloge->SetRemoteServer(pQryGnEmpre->RemoteServer());
    // An open dataset would keep the rows of the previous run; closing it makes Open fetch again
    // with the new parameters.
    QryGnDloge->Close();
    QryGnDloge->Params().ParamByName(u"PSM_COD_EMPR"_s).SetAsSmallInt(gSmCodigoEmpresa);
    QryGnDloge->Params().ParamByName(u"PIN_RMT_LOGP"_s).SetAsInteger(pInSessionID);
    QryGnDloge->Open();
    // True discards the pages of an earlier run, so they do not appear before the new ones.
    RptErrores->PrepareReport(true);
    RptErrores->ShowPreparedReport();
}

// Answers the four names used in the header and footer memos; for another name Value stays as it
// came. The name gStNomProg is answered with gStCodProg. A title of exactly one space counts as
// not set and prints "Reporte Errores"; other titles print unchanged.
void TDtmGnLibre::RptErroresGetValue(const QString &VarName, rtl::Variant &Value)
{
    if (VarName == u"gStCodUsua"_s)
        Value.Assign(gStCodUsua);
    else if (VarName == u"gStNomProg"_s)
        Value.Assign(gStCodProg);
    else if (VarName == u"gStTituloReporte"_s)
        Value.Assign(gStTituloRpt == u" "_s ? u"Reporte Errores"_s : gStTituloRpt);
    else if (VarName == u"gStRptDefinicion"_s)
        Value.Assign(gStRptDefinicion);
}

} // namespace support
