/*
 * Checks what a prepared report gives as page images, as exported PDF and as printed output. Each
 * test adds rows to the fixture's report, prepares it and then examines the result by counting
 * dark pixels, searching the raw PDF bytes or reading the text of each page through PdfText.
 * PrepareReport has to come before the output, because the page counts and object rectangles that
 * the checks use belong to the prepared pages.
 */
#include "PdfText.h"
#include "ReportFixture.h"

#include "platform/report/PdfExportSettings.h"
#include "platform/report/frxPDFExport.h"
#include "platform/report/frxRenderer.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using report::TfrxRenderer;

// A file that can't be opened reads as empty, so a missing output shows up in the caller as zero
// pages or a failed search.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int pdfPages(const QByteArray &pdf)
{
    // "/Type /Page" also matches the start of "/Type /Pages", the nodes of the page tree, so those
    // are taken off: three pages under one node give 4 - 1 = 3. This needs the page dictionaries
    // to stand uncompressed in the file.
    return int(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}

// Dark pixels inside a rectangle given in millimetres.
int ink(const QImage &image, const QRectF &mm, double dpi)
{
    // There are 25.4 mm to the inch, so at 96 dpi a millimetre is about 3.78 pixels.
    const double k = dpi / 25.4;
    const QRect r(qRound(mm.left() * k), qRound(mm.top() * k), qRound(mm.width() * k), qRound(mm.height() * k));
    int n = 0;
    // QRect's bottom() and right() are the last pixels inside it, hence the <= in both loops. The
    // rectangle has to lie within the image, as pixel() has no valid colour to give outside it.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++n;
    return n;
}

using OutputTest = ReportFixture;

TEST_F(OutputTest, PageImagesShowFillsAndTextAtTheirPlaces)
{
    line->SetAllowHTMLTags(true);
    // Only the first row meets the condition; the second is the unfilled one to compare with.
    line->Highlight().Condition = u"<LINE> = 1"_s;
    // The three bytes are equal, so the order of red and blue plays no part; 0xE9 is the 233
    // expected below.
    line->Highlight().Color = 0xE9E9E9;
    AddRows({u"WWWW"_s, u"<b>WWWW</b>"_s});
    rpt->PrepareReport();
    const report::TfrxPreparedPage &p = Pages().Page(0);
    const QImage image = TfrxRenderer::PageImage(p, 96);
    // 8.5 by 11 inches at 96 dpi: 8.5 x 96 = 816 and 11 x 96 = 1056.
    EXPECT_EQ(image.size(), QSize(816, 1056));
    const QList<const report::TfrxPreparedObject *> rows = p.ObjectsNamed(u"Line"_s);
    ASSERT_EQ(rows.size(), 2);
    const double k = 96 / 25.4;
    // Sampled 2 mm inside the right edge at mid-height, where the background shows with no text
    // over it.
    EXPECT_EQ(image.pixelColor(qRound((rows[0]->Rect.right() - 2) * k), qRound(rows[0]->Rect.center().y() * k)),
              QColor(233, 233, 233));
    EXPECT_EQ(image.pixelColor(qRound((rows[1]->Rect.right() - 2) * k), qRound(rows[1]->Rect.center().y() * k)),
              QColor(Qt::white));
    // The grey fill of 233 lies above ink's threshold of 128, so only the letters count, in both
    // rows.
    const int plain = ink(image, rows[0]->Rect, 96);
    const int bold = ink(image, rows[1]->Rect, 96);
    EXPECT_GT(plain, 20);
    EXPECT_GT(bold, plain);

    // Tags printed as text when the export asks for it.
    QImage literal(image.size(), QImage::Format_RGB32);
    literal.fill(Qt::white);
    QPainter painter(&literal);
    // The page is drawn in millimetres. Scaling by k gives the same size as the 96 dpi image, so
    // the same rectangles can be measured.
    painter.scale(k, k);
    TfrxRenderer::TOptions options;
    options.HtmlTags = false;
    TfrxRenderer::DrawPage(painter, p, options);
    painter.end();
    // The row now shows its tags as letters around WWWW, which takes more ink than the bold WWWW
    // alone.
    EXPECT_GT(ink(literal, rows[1]->Rect, 96), bold);
}

TEST_F(OutputTest, PdfExportWritesEveryPageWithItsDocumentInformation)
{
    AddRows(100);
    rpt->SetTitle(u"Reporte de prueba"_s);
    rpt->PrepareReport();
    ASSERT_EQ(Pages().Count(), 3);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"salida.pdf"_s);
    report::TPdfExportSettings settings;
    settings.Author = u"Autor de prueba"_s;
    settings.Subject = u"Asunto de la exportación"_s;
    rpt->ExportToPdf(file, settings);
    QByteArray pdf = readAll(file);
    EXPECT_TRUE(pdf.startsWith("%PDF-1.4"));
    EXPECT_EQ(pdfPages(pdf), 3);
    for (const QString &s : {settings.Author, settings.Subject, rpt->Title()})
        EXPECT_TRUE(pdf.contains(s.toUtf8())) << s.toStdString();
    // This mark of PDF/A must be absent by default and appears further down, once PdfA is set.
    EXPECT_FALSE(pdf.contains("pdfaid:part"));
    // Viewers read the document information dictionary, not only the XMP metadata.
    const PdfText read(pdf);
    EXPECT_EQ(read.Info("/Title").toStdString(), rpt->Title().toStdString());
    EXPECT_EQ(read.Info("/Author").toStdString(), settings.Author.toStdString());
    EXPECT_EQ(read.Info("/Subject").toStdString(), settings.Subject.toStdString());
    ASSERT_EQ(read.Pages().size(), 3);
    // The last of the 100 rows belongs on the last page, index 2.
    EXPECT_TRUE(read.Pages()[2].Text().contains(u"Línea 100"_s));

    // The filter component does the same with its settings; PDF/A on request.
    report::TfrxPDFExport filter;
    filter.Settings().PdfA = true;
    // Constructing the filter is enough to have it in the list; nothing here registers it.
    EXPECT_TRUE(report::TfrxPDFExport::Filters().contains(&filter));
    filter.Export(*rpt, file);
    pdf = readAll(file);
    EXPECT_EQ(pdfPages(pdf), 3);
    EXPECT_TRUE(pdf.contains("pdfaid:part"));

    // The folder does not exist, so the file can't be created, and the caller must learn this
    // through an exception.
    EXPECT_THROW(rpt->ExportToPdf(dir.filePath(u"no/existe/salida.pdf"_s), settings), rtl::EInOutError);
}

TEST_F(OutputTest, PrintingSendsTheChosenPages)
{
    AddRows(100);
    rpt->PrepareReport();
    QTemporaryDir dir;
    struct Case
    {
        int from, to, pages;
    };
    // The report has three pages. 0 to 0 prints all of them, 2 to 3 counts from one and includes
    // both ends, and 3 to 9 stops at the last page, which leaves one.
    for (const Case c : {Case{0, 0, 3}, Case{2, 3, 2}, Case{3, 9, 1}}) {
        SCOPED_TRACE(c.from);
        const QString file = dir.filePath(u"impreso%1.pdf"_s.arg(c.from));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        rpt->Print(printer, c.from, c.to);
        EXPECT_EQ(pdfPages(readAll(file)), c.pages);
    }
}

TEST_F(OutputTest, ASplitBandPutsEachLineInTheTextOfOnePageOnly)
{
    // Splitting lets the long row run over several pages. Its 1500 words are all different, so a
    // word missing from the PDF means a lost line, and one found twice means a line written on two
    // pages.
    data->SetAllowSplit(true);
    AddRows(40);
    QStringList words;
    for (int i = 1; i <= 1500; ++i)
        words << u"palabra%1"_s.arg(i);
    AddRows({words.join(u' ')});
    rpt->PrepareReport();
    ASSERT_GE(Pages().Count(), 3);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"partida.pdf"_s);
    rpt->ExportToPdf(file, report::TPdfExportSettings());
    const PdfText read(readAll(file));
    ASSERT_EQ(read.Pages().size(), Pages().Count());
    // A line clipped away on a page would be found there too, on top of the page it shows on.
    QHash<QString, int> seen;
    // The digits are matched greedily, so palabra15 is not counted as palabra1.
    static const QRegularExpression word(u"palabra\\d+"_s);
    for (int p = 0; p < read.Pages().size(); ++p)
        for (const QRegularExpressionMatch &m : word.globalMatch(read.Pages()[p].Text()))
            seen[m.captured()] += 1;
    EXPECT_EQ(seen.size(), 1500);
    QStringList repeated;
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        if (it.value() > 1)
            repeated << it.key();
    EXPECT_TRUE(repeated.isEmpty()) << repeated.join(u' ').toStdString();
}

} // namespace
