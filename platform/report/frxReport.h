#pragma once

#include "platform/report/ReportExport.h"
#include "platform/report/frxDBDataset.h"
#include "platform/report/frxPreparedPages.h"
#include "platform/rtl/Variant.h"

#include <QFont>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QPrinter;

namespace report {


class TfrxReportPage;
struct TPdfExportSettings;

// Buttons of the preview window.
enum TfrxPreviewButton : uint32_t {
    pbPrint = 0x0001,
    pbLoad = 0x0002,
    pbSave = 0x0004,
    pbExport = 0x0008,
    pbZoom = 0x0010,
    pbFind = 0x0020,
    pbOutline = 0x0040,
    pbPageSetup = 0x0080,
    pbTools = 0x0100,
    pbEdit = 0x0200,
    pbNavigator = 0x0400,
    pbExportQuick = 0x0800,
    pbNoClose = 0x1000,
};
using TfrxPreviewButtons = uint32_t;

struct TfrxPreviewOptions
{
    double Zoom = 1.0;           // 1.0 = 100 %
    bool AllowEdit = false;      // prepared pages are never edited here
    bool Modal = true;
    // Of these the preview has print, export, quick export (PDF), zoom, find and navigator.
    TfrxPreviewButtons Buttons = pbPrint | pbLoad | pbSave | pbExport | pbZoom | pbFind | pbOutline | pbPageSetup
                                 | pbTools | pbEdit | pbNavigator | pbExportQuick;
};

// A report: a layout of pages and bands, the dataset links it runs over, its variables, and
// the pages of its last run.
//
// Running (PrepareReport): for every page of the layout a new paper page starts with the page
// header; the data bands follow, each printed once for every row of its link, first to last,
// then the next data band; a band that does not fit goes on a new page (or splits, see
// TfrxBand); the page footer closes every page at its bottom. A run with no rows gives one
// page with header and footer.
//
// Names in expressions: PAGE#/PAGE (the page number), LINE#/LINE (the row count of the band
// being printed, from 1), DATE (the run's date), TIME (the run's time, as text), Link."COLUMN"
// (a column of a link of DataSets, by user name). Any other name is a variable: its value
// starts as the variable set with SetVariable (null when none) and goes through OnGetValue,
// which may change it; the name reaches the handler as written in the layout.
class REPORT_API TfrxReport : public QObject
{
    Q_OBJECT
public:
    using TfrxGetValueEvent = std::function<void(const QString &VarName, rtl::Variant &Value)>;

    explicit TfrxReport(QObject *owner = nullptr);
    ~TfrxReport() override;

    QString Name() const { return objectName(); }
    void SetName(const QString &name) { setObjectName(name); }
    // Caption of the preview and title of exported documents.
    const QString &Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }

    // --- Layout
    TfrxReportPage *AddPage(const QString &name);
    const QList<TfrxReportPage *> &Pages() const { return m_pages; }
    // The font of new text objects; Arial 10 unless set.
    const QFont &DefaultFont() const { return m_defaultFont; }
    void SetDefaultFont(const QFont &font) { m_defaultFont = font; }
    static QFont StandardFont();

    // --- Data
    void AddDataSet(TfrxDBDataset *link);
    QList<TfrxDBDataset *> DataSets() const;
    // By user name, letter case ignored; null when the report has none of that name.
    TfrxDBDataset *FindDataSet(const QString &userName) const;

    void SetVariable(const QString &name, const rtl::Variant &value);
    rtl::Variant Variable(const QString &name) const;   // letter case ignored; null when none
    TfrxGetValueEvent OnGetValue;

    // --- Running
    // Runs the report. ClearLastReport drops the pages of an earlier run first; otherwise the
    // new pages follow them. An error raised on the way (a dataset that cannot open, an
    // expression that cannot be read, the value handler) reaches the caller, and the pages of
    // the failed run are dropped. Returns true.
    bool PrepareReport(bool ClearLastReport = true);
    const TfrxPreparedPages &PreparedPages() const { return m_prepared; }

    TfrxPreviewOptions &PreviewOptions() { return m_previewOptions; }
    const TfrxPreviewOptions &PreviewOptions() const { return m_previewOptions; }
    // Shows the prepared pages in the preview window, modally: returns when it is closed.
    void ShowPreparedReport();
    // PrepareReport and ShowPreparedReport.
    void ShowReport(bool ClearLastReport = true);

    // The prepared pages on a printer, or in a PDF file (raises rtl::EInOutError when the file
    // cannot be written).
    void Print(QPrinter &printer, int fromPage = 0, int toPage = 0) const;
    void ExportToPdf(const QString &fileName, const TPdfExportSettings &settings) const;

private:
    QString m_title;
    QList<TfrxReportPage *> m_pages;
    QFont m_defaultFont;
    QList<QPointer<TfrxDBDataset>> m_dataSets;
    QMap<QString, rtl::Variant> m_variables;   // keys in upper case
    TfrxPreparedPages m_prepared;
    TfrxPreviewOptions m_previewOptions;
};

} // namespace report
