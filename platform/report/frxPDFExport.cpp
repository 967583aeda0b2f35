/*
 * Turns prepared report pages into a PDF file and keeps a process-wide list of the live export
 * filters. Export passes the report's pages, title and the filter's own settings to the static
 * Write, which also works without a filter. Write checks that the file can be created, sets up the
 * writer and its metadata, then paints page after page through TfrxRenderer::DrawPage. Failure to
 * open the file or to start painting raises rtl::EInOutError.
 */
#include "platform/report/frxPDFExport.h"

#include "platform/report/frxPreparedPages.h"
#include "platform/report/frxRenderer.h"
#include "platform/report/frxReport.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

QList<TfrxPDFExport *> &registry()
{
    // Built on first use, so a filter constructed during static initialisation already finds the
    // list. Appending in the constructor keeps it oldest first.
    static QList<TfrxPDFExport *> filters;
    return filters;
}

QString escaped(const QString &text)
{
    // Title, author and subject go into XML text, where a bare ampersand or angle bracket would
    // make the metadata malformed.
    return text.toHtmlEscaped();
}

// Document information as XMP: title, author (dc:creator) and subject (dc:description).
QByteArray xmpMetadata(const QString &title, const TPdfExportSettings &settings)
{
    QString xml;
    xml += QStringLiteral("<?xpacket begin=\"\xFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                          "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                          "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                          "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
                          " xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\""
                          " xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">\n");
    xml += QStringLiteral("<dc:format>application/pdf</dc:format>\n");
    xml += QStringLiteral("<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt></dc:title>\n")
               .arg(escaped(title));
    if (!settings.Author.isEmpty())
        xml += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>%1</rdf:li></rdf:Seq></dc:creator>\n")
                   .arg(escaped(settings.Author));
    if (!settings.Subject.isEmpty())
        xml += QStringLiteral("<dc:description><rdf:Alt><rdf:li xml:lang=\"x-default\">%1</rdf:li></rdf:Alt>"
                              "</dc:description>\n")
                   .arg(escaped(settings.Subject));
    xml += QStringLiteral("<pdf:Producer>Norvia</pdf:Producer>\n<xmp:CreatorTool>Norvia</xmp:CreatorTool>\n");
    // The PDF/A-1b claim must agree with the PDF version that Write selects from the same PdfA
    // setting.
    if (settings.PdfA)
        xml += QStringLiteral("<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n");
    xml += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
    return xml.toUtf8();
}

QPageLayout layoutOf(const TfrxPreparedPage &page)
{
    // PaperSize is the sheet as it lies, while QPageLayout expects the portrait size and turns it
    // itself: landscape 297 x 210 goes in as 210 x 297 plus Landscape. The zero margins keep the
    // painter's origin at the paper's corner, from which object rectangles are measured.
    const QSizeF portrait = page.Orientation == poLandscape ? page.PaperSize.transposed() : page.PaperSize;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       page.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

} // namespace

TfrxPDFExport::TfrxPDFExport(QObject *owner) : QObject(owner)
{
    registry().append(this);
}

TfrxPDFExport::~TfrxPDFExport()
{
    // Keeps Filters from handing out a pointer to a destroyed filter.
    registry().removeAll(this);
}

QList<TfrxPDFExport *> TfrxPDFExport::Filters()
{
    return registry();
}

void TfrxPDFExport::Export(const TfrxReport &report, const QString &fileName) const
{
    Write(report.PreparedPages(), report.Title(), m_settings, fileName);
}

void TfrxPDFExport::Write(const TfrxPreparedPages &pages, const QString &title, const TPdfExportSettings &settings,
                          const QString &fileName)
{
    // QPdfWriter says nothing about a file it cannot create: try it first.
    {
        // Opening for writing creates the file or empties an existing one. The inner scope closes
        // the probe before the writer opens the same name.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly))
            throw rtl::EInOutError(QStringLiteral("No se pudo crear el archivo \"%1\": %2").arg(fileName, probe.errorString()));
    }
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Norvia"));
    writer.setPdfVersion(settings.PdfA ? QPagedPaintDevice::PdfVersion_A1b : QPagedPaintDevice::PdfVersion_1_4);
    // Qt does not merge setTitle and setCreator into metadata supplied here, so the title is given
    // in both places.
    writer.setDocumentXmpMetadata(xmpMetadata(title, settings));
    TfrxRenderer::TOptions options;
    options.HtmlTags = settings.HTMLTags;
    // The first page starts with painter.begin, so its layout must be set before that; later pages
    // get theirs before newPage.
    if (!pages.IsEmpty())
        writer.setPageLayout(layoutOf(pages.Page(0)));
    QPainter painter;
    if (!painter.begin(&writer))
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo \"%1\".").arg(fileName));
    // Dots per millimetre, 600 / 25.4 or about 23.6, so that DrawPage can work in millimetres.
    const double scale = writer.resolution() / MmPerInch;
    for (int i = 0; i < pages.Count(); ++i) {
        if (i > 0) {
            writer.setPageLayout(layoutOf(pages.Page(i)));
            writer.newPage();
        }
        // Without save and restore the scale would multiply from page to page.
        painter.save();
        painter.scale(scale, scale);
        TfrxRenderer::DrawPage(painter, pages.Page(i), options);
        painter.restore();
    }
    painter.end();
}

} // namespace report
