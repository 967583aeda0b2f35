/*
 * Shows a report's prepared pages one at a time in a scroll area, with controls for moving,
 * zooming, searching, printing and exporting. The shared state is the page number, the zoom and
 * the last match. Navigation and a successful search go through SetPageNo, zoom changes through
 * SetZoom, and both end in refresh, which brings the controls and the page view in line with that
 * state. The controls must be built before refresh runs. Pages are read from the report at each
 * use, not kept here.
 */
#include "platform/report/frxPreviewForm.h"

#include "platform/report/frxPDFExport.h"
#include "platform/report/frxRenderer.h"
#include "platform/report/frxReport.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Guard.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report {

// Both hooks are static, so setting one affects all preview windows. While a hook is empty, Print
// or ExportPdf shows the Qt dialog instead.
std::function<bool(QPrinter &printer)> TfrxPreviewForm::PrintSetup;
std::function<QString(const QString &suggested)> TfrxPreviewForm::AskFileName;

namespace {

constexpr int kPaperMargin = 12;   // grey around the paper, in pixels

// Zoom is stored as the combo item's data: zoomChosen uses a positive value as it is and works out
// the other two from the viewport.
struct ZoomChoice
{
    const char16_t *Caption;
    double Zoom;   // 0: page width, -1: whole page
};

constexpr ZoomChoice kZoomChoices[] = {
    {u"25 %", 0.25},  {u"50 %", 0.5},  {u"75 %", 0.75},           {u"100 %", 1.0},
    {u"150 %", 1.5},  {u"200 %", 2.0}, {u"Ancho de página", 0.0}, {u"Página completa", -1.0},
};

} // namespace

// Paints the current page on grey, at the form's zoom.
class TfrxPreviewForm::TPageView : public QWidget
{
public:
    // No parent is given because QScrollArea::setWidget takes ownership of the view in
    // buildControls.
    explicit TPageView(TfrxPreviewForm &form) : QWidget(nullptr), m_form(form)
    {
        setObjectName(QStringLiteral("PageView"));
        setAutoFillBackground(false);
    }

    // Size of the current page in screen pixels at the form's zoom. With no valid page it is
    // empty, and sizeHint is then just the grey margins.
    QSize paperPixels() const
    {
        const TfrxPreparedPages &pages = m_form.m_report.PreparedPages();
        if (m_form.m_pageNo < 1 || m_form.m_pageNo > pages.Count())
            return QSize(0, 0);
        const QSizeF paper = pages.Page(m_form.m_pageNo - 1).PaperSize * m_form.PixelsPerMm();
        // Rounds up so that no part of the paper is cut, but first takes off a trace of
        // floating-point noise: 793.7 gives 794, while 816.0000000001 gives 816 and not 817.
        return QSize(qCeil(paper.width() - 1e-6), qCeil(paper.height() - 1e-6));
    }

    QSize sizeHint() const override { return paperPixels() + QSize(2 * kPaperMargin, 2 * kPaperMargin); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(128, 128, 128));
        const TfrxPreparedPages &pages = m_form.m_report.PreparedPages();
        if (m_form.m_pageNo < 1 || m_form.m_pageNo > pages.Count())
            return;
        const QSize paper = paperPixels();
        // Centres the paper across the view but keeps at least the margin: for paper 794 wide, a
        // 900 pixel view starts it at 53, an 800 pixel view at 12.
        const QPoint origin(qMax(kPaperMargin, (width() - paper.width()) / 2), kPaperMargin);
        painter.fillRect(QRect(origin + QPoint(3, 3), paper), QColor(64, 64, 64));
        painter.translate(origin);
        const double scale = m_form.PixelsPerMm();
        // From here on the painter's units are millimetres of paper, as in the prepared objects
        // and m_found.
        painter.scale(scale, scale);
        TfrxRenderer::DrawPage(painter, pages.Page(m_form.m_pageNo - 1));
        if (!m_form.m_found.isEmpty() && m_form.m_findPage == m_form.m_pageNo) {
            QPen pen(QColor(220, 0, 0));
            // A cosmetic pen ignores the painter's scale, so the frame stays 2 pixels wide;
            // otherwise it would be 2 millimetres wide and grow with the zoom.
            pen.setCosmetic(true);
            pen.setWidth(2);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(m_form.m_found);
        }
    }

private:
    TfrxPreviewForm &m_form;
};

TfrxPreviewForm::TfrxPreviewForm(TfrxReport &report, QWidget *parent) : ui::TForm(parent), m_report(report)
{
    SetName(QStringLiteral("frxPreviewForm"));
    SetCaption(report.Title().isEmpty() ? QStringLiteral("Vista previa")
                                        : QStringLiteral("Vista previa - ") + report.Title());
    SetPosition(ui::poScreenCenter);
    m_zoom = report.PreviewOptions().Zoom > 0 ? report.PreviewOptions().Zoom : 1.0;
    // Set directly, as SetPageNo would call refresh before the controls exist.
    m_pageNo = PageCount() > 0 ? 1 : 0;
    buildControls();

    // Room for one page at the chosen zoom, within the screen.
    const QSize wanted = static_cast<TPageView *>(PageView)->sizeHint() + QSize(40, 80);
    QSize size = wanted.expandedTo(QSize(640, 480));
    // The screen limit comes after the minimum size, so it wins on a small screen. A4 at 100 % and
    // 96 dpi wants 858 x 1227; with 1040 pixels of usable height it becomes 858 x 1040.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    SetBounds(0, 0, size.width(), size.height());
    refresh();
}

TfrxPreviewForm::~TfrxPreviewForm() = default;

// Creates the controls even when the preview options leave them out, and only hides those, so
// refresh and the handlers can use the pointers without null tests.
void TfrxPreviewForm::buildControls()
{
    const TfrxPreviewButtons buttons = m_report.PreviewOptions().Buttons;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    layout->addWidget(bar);

    // Makes one tool button, stores it in the given member and connects its handler. An empty
    // caption selects the icon; otherwise only the text shows.
    auto button = [&](QToolButton *&target, const QString &name, const QString &caption, const QString &hint,
                      QStyle::StandardPixmap icon, bool visible, auto handler) {
        target = new QToolButton(bar);
        target->setObjectName(name);
        target->setText(caption);
        target->setToolTip(hint);
        if (caption.isEmpty())
            target->setIcon(style()->standardIcon(icon));
        target->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
        target->setFocusPolicy(Qt::NoFocus);
        QAction *action = bar->addWidget(target);
        // A widget added to a QToolBar is shown or hidden through the action addWidget returns;
        // calling setVisible on the widget itself does not work.
        action->setVisible(visible);
        ui::On(target, &QToolButton::clicked, this, handler);
    };

    button(PrintB, QStringLiteral("PrintB"), QStringLiteral("Imprimir"), QStringLiteral("Imprimir el reporte"),
           QStyle::SP_DialogSaveButton, buttons & pbPrint, [this] { Print(); });
    button(ExportB, QStringLiteral("ExportB"), QStringLiteral("Exportar"),
           QStringLiteral("Exportar el reporte a un archivo PDF"), QStyle::SP_DriveHDIcon, buttons & pbExport,
           [this] { ExportPdf(CurrentPdfSettings()); });
    button(PdfB, QStringLiteral("PdfB"), QStringLiteral("PDF"), QStringLiteral("Exportación rápida a PDF"),
           QStyle::SP_FileIcon, buttons & pbExportQuick, [this] { ExportPdf(CurrentPdfSettings()); });
    bar->addSeparator();

    ZoomCB = new QComboBox(bar);
    ZoomCB->setObjectName(QStringLiteral("ZoomCB"));
    ZoomCB->setToolTip(QStringLiteral("Zoom"));
    ZoomCB->setFocusPolicy(Qt::NoFocus);
    for (const ZoomChoice &choice : kZoomChoices)
        ZoomCB->addItem(QString::fromUtf16(choice.Caption), choice.Zoom);
    bar->addWidget(ZoomCB)->setVisible(buttons & pbZoom);
    // The activated signal comes from the user's choice only, so the setCurrentIndex call in
    // refresh does not set the zoom again.
    ui::On(ZoomCB, qOverload<int>(&QComboBox::activated), this, [this](int index) { zoomChosen(index); });

    FindE = new QLineEdit(bar);
    FindE->setObjectName(QStringLiteral("FindE"));
    FindE->setPlaceholderText(QStringLiteral("Buscar texto"));
    FindE->setMaximumWidth(160);
    const bool find = buttons & pbFind;
    bar->addWidget(FindE)->setVisible(find);
    button(FindB, QStringLiteral("FindB"), QStringLiteral("Buscar"), QStringLiteral("Buscar el texto en el reporte"),
           QStyle::SP_FileDialogContentsView, find, [this] {
               if (!Find(FindE->text()))
                   ui::MessageDlg(QStringLiteral("No se encontró el texto \"%1\".").arg(FindE->text()),
                                  ui::mtInformation, ui::mbOK);
           });
    // Enter goes through the button, so it gets the same not-found message as a click.
    ui::On(FindE, &QLineEdit::returnPressed, this, [this] { FindB->click(); });
    bar->addSeparator();

    const bool navigator = buttons & pbNavigator;
    button(FirstB, QStringLiteral("FirstB"), QString(), QStringLiteral("Primera página"), QStyle::SP_MediaSkipBackward,
           navigator, [this] { First(); });
    button(PriorB, QStringLiteral("PriorB"), QString(), QStringLiteral("Página anterior"), QStyle::SP_MediaSeekBackward,
           navigator, [this] { Prior(); });
    PageE = new QLineEdit(bar);
    PageE->setObjectName(QStringLiteral("PageE"));
    PageE->setMaximumWidth(48);
    PageE->setAlignment(Qt::AlignCenter);
    // QLineEdit emits returnPressed only for input the validator accepts, so an empty field or 0
    // does not reach the handler. Numbers beyond the last page are limited by SetPageNo.
    PageE->setValidator(new QIntValidator(1, 999999, PageE));
    bar->addWidget(PageE)->setVisible(navigator);
    ui::On(PageE, &QLineEdit::returnPressed, this, [this] { SetPageNo(PageE->text().toInt()); });
    PageCountL = new QLabel(bar);
    PageCountL->setObjectName(QStringLiteral("PageCountL"));
    bar->addWidget(PageCountL)->setVisible(navigator);
    button(NextB, QStringLiteral("NextB"), QString(), QStringLiteral("Página siguiente"), QStyle::SP_MediaSeekForward,
           navigator, [this] { Next(); });
    button(LastB, QStringLiteral("LastB"), QString(), QStringLiteral("Última página"), QStyle::SP_MediaSkipForward,
           navigator, [this] { Last(); });
    bar->addSeparator();
    // This option works the other way round from the others: setting it hides the button.
    button(CloseB, QStringLiteral("CloseB"), QStringLiteral("Cerrar"), QStringLiteral("Cerrar la vista previa"),
           QStyle::SP_DialogCloseButton, !(buttons & pbNoClose), [this] { Close(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    PageView = new TPageView(*this);
    m_scroll->setWidget(PageView);
    layout->addWidget(m_scroll, 1);
}

int TfrxPreviewForm::PageCount() const
{
    return m_report.PreparedPages().Count();
}

void TfrxPreviewForm::SetPageNo(int pageNo)
{
    const int count = PageCount();
    // Out-of-range numbers go to the nearest page: of 5 pages, 9 gives 5 and 0 gives 1. Prior and
    // Next therefore need no checks of their own. Zero pages is handled apart because qBound needs
    // a maximum not below its minimum.
    m_pageNo = count == 0 ? 0 : qBound(1, pageNo, count);
    refresh();
}

void TfrxPreviewForm::First() { SetPageNo(1); }
void TfrxPreviewForm::Prior() { SetPageNo(m_pageNo - 1); }
void TfrxPreviewForm::Next() { SetPageNo(m_pageNo + 1); }
void TfrxPreviewForm::Last() { SetPageNo(PageCount()); }

double TfrxPreviewForm::PixelsPerMm() const
{
    // At 96 dpi and 150 % this is 96 / 25.4 * 1.5, about 5.67 pixels.
    return logicalDpiX() / MmPerInch * m_zoom;
}

void TfrxPreviewForm::SetZoom(double zoom)
{
    // The fitted zooms pass here as well, so a viewport smaller than the margins still gives a
    // positive zoom.
    m_zoom = qBound(0.05, zoom, 10.0);
    refresh();
}

void TfrxPreviewForm::zoomChosen(int index)
{
    const double choice = ZoomCB->itemData(index).toDouble();
    if (choice > 0) {
        SetZoom(choice);
        return;
    }
    const TfrxPreparedPages &pages = m_report.PreparedPages();
    if (pages.IsEmpty())
        return;
    // The paper is measured at 100 %, so room divided by paper is the zoom itself: a viewport 1000
    // wide leaves 976, and 976 / 793.7 gives about 1.23 for A4 at 96 dpi. Only this number is
    // stored, not the choice, so resizing the window later does not fit the page again.
    const QSizeF paper = pages.Page(qMax(0, m_pageNo - 1)).PaperSize * (logicalDpiX() / MmPerInch);
    const QSize room = m_scroll->viewport()->size() - QSize(2 * kPaperMargin, 2 * kPaperMargin);
    double zoom = room.width() / paper.width();
    // The whole page must fit both ways, so the smaller factor decides.
    if (choice < 0)
        zoom = qMin(zoom, room.height() / paper.height());
    SetZoom(zoom);
}

void TfrxPreviewForm::refresh()
{
    const int count = PageCount();
    PageE->setText(m_pageNo > 0 ? QString::number(m_pageNo) : QString());
    PageCountL->setText(QStringLiteral(" de %1 ").arg(count));
    FirstB->setEnabled(m_pageNo > 1);
    PriorB->setEnabled(m_pageNo > 1);
    NextB->setEnabled(m_pageNo < count);
    LastB->setEnabled(m_pageNo < count);
    PrintB->setEnabled(count > 0);
    ExportB->setEnabled(count > 0);
    PdfB->setEnabled(count > 0);
    // The entries 0 and -1 cannot match, since the current zoom is positive. A fitted zoom usually
    // matches no entry either.
    int zoomIndex = -1;
    for (int i = 0; i < ZoomCB->count(); ++i)
        if (qFuzzyCompare(ZoomCB->itemData(i).toDouble(), m_zoom))
            zoomIndex = i;
    if (zoomIndex < 0) {
        // A list-only combo box can show nothing but its items, so it is made editable to display
        // a value such as 123 %.
        ZoomCB->setEditable(true);
        ZoomCB->setEditText(QStringLiteral("%1 %").arg(qRound(m_zoom * 100)));
    } else {
        ZoomCB->setEditable(false);
        ZoomCB->setCurrentIndex(zoomIndex);
    }
    // The scroll area leaves its widget's size alone, so the view is resized here to give the
    // scroll bars their range.
    PageView->resize(static_cast<TPageView *>(PageView)->sizeHint());
    // Needed when the size stays the same, as between two pages on equal paper.
    PageView->update();
}

void TfrxPreviewForm::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Escape:
        Close();
        return;
    case Qt::Key_PageDown:
        Next();
        return;
    case Qt::Key_PageUp:
        Prior();
        return;
    case Qt::Key_Home:
        // Without Ctrl the key goes on to the base class, as it does for End.
        if (ctrl) {
            First();
            return;
        }
        break;
    case Qt::Key_End:
        if (ctrl) {
            Last();
            return;
        }
        break;
    default:
        break;
    }
    ui::TForm::keyPressEvent(event);
}

void TfrxPreviewForm::Print()
{
    const int count = PageCount();
    if (count == 0)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // An untitled report is listed in the print queue under its name.
    printer.setDocName(m_report.Title().isEmpty() ? m_report.Name() : m_report.Title());
    printer.setFromTo(1, count);
    if (PrintSetup) {
        if (!PrintSetup(printer))
            return;
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, count);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    // Both stay 0 unless a page range or the current page was chosen. Pages count from 1, so
    // Current Page with page 3 showing gives 3 and 3.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_pageNo;
    }
    m_report.Print(printer, from, to);
}

TPdfExportSettings TfrxPreviewForm::CurrentPdfSettings()
{
    const QList<TfrxPDFExport *> filters = TfrxPDFExport::Filters();
    // Returns a copy, so an export does not depend on the filter staying alive while its dialogs
    // are open.
    return filters.isEmpty() ? TPdfExportSettings() : filters.first()->Settings();
}

QString TfrxPreviewForm::suggestedFileName() const
{
    QString base = m_report.Title().isEmpty() ? m_report.Name() : m_report.Title();
    if (base.isEmpty())
        base = QStringLiteral("Reporte");
    // Characters that file systems refuse.
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    // A title such as "Ventas 01/02" becomes "Ventas 01_02"; the slash would otherwise be read as
    // a folder separator.
    for (QChar &c : base)
        if (refused.contains(c))
            c = u'_';
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(base + QStringLiteral(".pdf"));
}

void TfrxPreviewForm::ExportPdf(const TPdfExportSettings &settings)
{
    if (PageCount() == 0)
        return;
    const QString suggested = suggestedFileName();
    // The dialog's own overwrite question is turned off because the check below asks it, for the
    // final name and only if the settings want it.
    QString fileName = AskFileName ? AskFileName(suggested)
                                   : QFileDialog::getSaveFileName(this, QStringLiteral("Exportar a PDF"), suggested,
                                                                  QStringLiteral("Archivo PDF (*.pdf)"), nullptr,
                                                                  QFileDialog::DontConfirmOverwrite);
    if (fileName.isEmpty())
        return;
    // Must come before the existence check, so that the question concerns the file really written:
    // "informe" becomes "informe.pdf", while "informe.txt" is kept.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".pdf");
    // With OverwritePrompt off, an existing file is replaced without a question.
    if (settings.OverwritePrompt && QFileInfo::exists(fileName)
        && ui::MessageDlg(QStringLiteral("El archivo \"%1\" ya existe. ¿Desea reemplazarlo?").arg(fileName),
                          ui::mtConfirmation, ui::mbYesNo)
               != ui::mrYes)
        return;
    m_report.ExportToPdf(fileName, settings);
}

bool TfrxPreviewForm::Find(const QString &text, bool fromStart)
{
    const QString needle = text.trimmed();
    const TfrxPreparedPages &pages = m_report.PreparedPages();
    if (needle.isEmpty() || pages.IsEmpty())
        return false;
    // Without an earlier match, or from the start, the search begins on page 1 with object -1, so
    // the loop's first index is 0.
    int page = fromStart || m_findPage < 1 ? 1 : m_findPage;
    int object = fromStart || m_findPage < 1 ? -1 : m_findObject;
    // One full round over the pages, ending where the last match was.
    for (int step = 0; step <= pages.Count(); ++step) {
        const QList<TfrxPreparedObject> &objects = pages.Page(page - 1).Objects;
        for (int i = object + 1; i < objects.size(); ++i) {
            // Pictures are skipped, and the text is compared without its tags, so a word broken by
            // formatting is still found.
            if (objects.at(i).Kind == TfrxPreparedObject::pkMemo
                && objects.at(i).PlainText().contains(needle, Qt::CaseInsensitive)) {
                // Remembered as the starting point of the next search; the page view also compares
                // the page to decide whether to draw the frame.
                m_findPage = page;
                m_findObject = i;
                m_found = objects.at(i).Rect;
                SetPageNo(page);
                return true;
            }
        }
        // Steps to the next page counting from 1 and wraps: of 3 pages, 1 leads to 2 and 3 leads
        // to 1.
        page = page % pages.Count() + 1;
        object = -1;
    }
    // Only the frame is dropped; the search position stays, so the next search goes on from the
    // last match.
    m_found = QRectF();
    PageView->update();
    return false;
}

} // namespace report
