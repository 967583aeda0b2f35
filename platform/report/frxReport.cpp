/*
 * Holds a report's layout, dataset links and variables, and keeps the pages of its runs.
 * PrepareReport lets TfrxEngine fill the prepared pages; preview, printing and PDF export only
 * read them, so a run must come first. ShowReport does both steps in that order.
 */
#include "platform/report/frxReport.h"

#include "platform/report/frxDBDataset.h"
#include "platform/report/frxEngine.h"
#include "platform/report/frxPDFExport.h"
#include "platform/report/frxPreviewForm.h"
#include "platform/report/frxRenderer.h"
#include "platform/report/frxReportPage.h"
#include "platform/ui/Graphics.h"

namespace report {

TfrxReport::TfrxReport(QObject *owner) : QObject(owner)
{
    ui::InstallFontSubstitutions();
    m_defaultFont = StandardFont();
}

TfrxReport::~TfrxReport() = default;

QFont TfrxReport::StandardFont()
{
    ui::InstallFontSubstitutions();
    return ui::MakeFont(QStringLiteral("Arial"), 10);
}

TfrxReportPage *TfrxReport::AddPage(const QString &name)
{
    // The page becomes a QObject child of the report, which frees it; m_pages only keeps the
    // order.
    auto *page = new TfrxReportPage(this);
    page->SetName(name);
    m_pages.append(page);
    return page;
}

void TfrxReport::AddDataSet(TfrxDBDataset *link)
{
    // Null links and links already present are ignored.
    if (link && !DataSets().contains(link))
        m_dataSets.append(link);
}

QList<TfrxDBDataset *> TfrxReport::DataSets() const
{
    QList<TfrxDBDataset *> list;
    // The links are weak: a dataset destroyed elsewhere reads as null here and is skipped.
    for (const QPointer<TfrxDBDataset> &link : m_dataSets)
        if (link)
            list.append(link);
    return list;
}

TfrxDBDataset *TfrxReport::FindDataSet(const QString &userName) const
{
    // When two links share a user name, the one added first wins.
    for (TfrxDBDataset *link : DataSets())
        if (link->UserName().compare(userName, Qt::CaseInsensitive) == 0)
            return link;
    return nullptr;
}

void TfrxReport::SetVariable(const QString &name, const rtl::Variant &value)
{
    m_variables.insert(name.toUpper(), value);
}

rtl::Variant TfrxReport::Variable(const QString &name) const
{
    return m_variables.value(name.toUpper(), rtl::Variant::Null());
}

bool TfrxReport::PrepareReport(bool ClearLastReport)
{
    if (ClearLastReport)
        m_prepared.Clear();
    // Counted after the optional clearing, so this is the number of pages to keep if the run
    // fails: 3 earlier pages survive a failed appended run, none survive a cleared one.
    const int before = m_prepared.Count();
    try {
        TfrxEngine(*this, m_prepared).Run();
    } catch (...) {
        // The list is rebuilt from the earlier pages alone, dropping whatever the engine added
        // before the error.
        TfrxPreparedPages kept;
        for (int i = 0; i < before; ++i)
            kept.Add(m_prepared.Page(i));
        m_prepared = kept;
        throw;
    }
    return true;
}

void TfrxReport::ShowPreparedReport()
{
    TfrxPreviewForm preview(*this);
    preview.ShowModal();
}

void TfrxReport::ShowReport(bool ClearLastReport)
{
    PrepareReport(ClearLastReport);
    ShowPreparedReport();
}

void TfrxReport::Print(QPrinter &printer, int fromPage, int toPage) const
{
    TfrxRenderer::Print(m_prepared, printer, fromPage, toPage);
}

void TfrxReport::ExportToPdf(const QString &fileName, const TPdfExportSettings &settings) const
{
    TfrxPDFExport::Write(m_prepared, m_title, settings, fileName);
}

} // namespace report
