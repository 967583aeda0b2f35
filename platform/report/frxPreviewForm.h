#pragma once

#include "platform/report/PdfExportSettings.h"
#include "platform/report/ReportExport.h"
#include "platform/ui/Form.h"

#include <QRectF>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QToolButton;

namespace report {

class TfrxReport;

// The preview window of a report's prepared pages: one page at a time, at the report's zoom
// (100 % by default), with the buttons the report's preview options ask for among print,
// export (to PDF, with the settings of the PDF export filter alive, or defaults), quick
// export (the same, straight to a file name), zoom, find and the page navigator, and a close
// button. Keys: Page Up/Down, Ctrl+Home/End move between pages; Escape closes.
//
// Shown modally by TfrxReport::ShowPreparedReport. The print dialog and the file-name dialog
// can be answered by tests through PrintSetup and AskFileName.
class REPORT_API TfrxPreviewForm : public ui::TForm
{
    Q_OBJECT
public:
    explicit TfrxPreviewForm(TfrxReport &report, QWidget *parent = nullptr);
    ~TfrxPreviewForm() override;

    TfrxReport &Report() const { return m_report; }

    // Pages count from 1; PageNo is 0 when there are none.
    int PageNo() const { return m_pageNo; }
    int PageCount() const;
    void SetPageNo(int pageNo);
    void First();
    void Prior();
    void Next();
    void Last();

    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    // Screen pixels per millimetre of paper at the current zoom.
    double PixelsPerMm() const;

    // Asks for the printer (the default one first) and prints the chosen pages.
    void Print();
    // Asks for a file name and writes the pages as PDF with these settings; with
    // OverwritePrompt an existing file is replaced only when the user agrees.
    void ExportPdf(const TPdfExportSettings &settings);
    // The settings previews use: the first live PDF export filter's, else the defaults.
    static TPdfExportSettings CurrentPdfSettings();

    // Looks for text (letter case ignored) in the objects after the last match; found, its
    // page is shown with the match framed, and true. FromStart starts again at page 1.
    bool Find(const QString &text, bool fromStart = false);
    // The framed match (millimetres on its page), empty when none.
    QRectF FoundRect() const { return m_found; }

    // Instead of the print dialog: set up the printer, false to cancel.
    static std::function<bool(QPrinter &printer)> PrintSetup;
    // Instead of the save dialog: the file name, empty to cancel.
    static std::function<QString(const QString &suggested)> AskFileName;

    // Controls, named as their object names.
    QToolButton *PrintB = nullptr;
    QToolButton *ExportB = nullptr;
    QToolButton *PdfB = nullptr;
    QComboBox *ZoomCB = nullptr;
    QLineEdit *FindE = nullptr;
    QToolButton *FindB = nullptr;
    QToolButton *FirstB = nullptr;
    QToolButton *PriorB = nullptr;
    QLineEdit *PageE = nullptr;
    QLabel *PageCountL = nullptr;
    QToolButton *NextB = nullptr;
    QToolButton *LastB = nullptr;
    QToolButton *CloseB = nullptr;
    QWidget *PageView = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class TPageView;
    void buildControls();
    void refresh();
    void zoomChosen(int index);
    QString suggestedFileName() const;

    TfrxReport &m_report;
    QScrollArea *m_scroll = nullptr;
    int m_pageNo = 0;
    double m_zoom = 1.0;
    QRectF m_found;
    int m_findPage = 0;     // where the next search starts: page (from 1) and object index
    int m_findObject = -1;
};

} // namespace report
