/*
 * Turns prepared pages into a PDF file and keeps the list of live export filters. Export hands the
 * report's pages and title, with the filter's own settings, to the static Write. Write opens the
 * target, lets QPdfWriter build the document in memory while TfrxRenderer paints the pages,
 * patches the finished bytes and only then sends them to disk. Author and subject enter the
 * document twice, in the XMP packet and in the information dictionary, both from the same
 * settings.
 */
#include "platform/report/frxPDFExport.h"

#include "platform/report/frxPreparedPages.h"
#include "platform/report/frxRenderer.h"
#include "platform/report/frxReport.h"
#include "platform/rtl/Exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QRegularExpression>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace report {

namespace {

// Holds plain pointers and owns nothing: the constructor adds a filter and the destructor removes
// it, which keeps the entries valid. The list is created at its first use, so it exists before the
// first filter is added.
QList<TfrxPDFExport *> &registry()
{
    static QList<TfrxPDFExport *> filters;
    return filters;
}

// Title, author and subject are free text: the ampersand of a title like "R&D" would otherwise
// make the XMP packet ill-formed XML.
QString escaped(const QString &text)
{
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
    // Goes with the PDF/A-1b version that Write sets under the same flag; the two declarations
    // have to agree.
    if (settings.PdfA)
        xml += QStringLiteral("<pdfaid:part>1</pdfaid:part>\n<pdfaid:conformance>B</pdfaid:conformance>\n");
    xml += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
    return xml.toUtf8();
}

// A PDF text string: UTF-16 big-endian with its byte order mark, in hexadecimal.
QByteArray pdfString(const QString &text)
{
    QByteArray utf16("\xFE\xFF", 2);
    // High byte first, so "A" gives FEFF0041 between the angle brackets. A character outside the
    // basic plane goes out as its two surrogates. Hexadecimal needs no escaping of parentheses or
    // backslashes.
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xFF);
    }
    return '<' + utf16.toHex().toUpper() + '>';
}

// QPdfWriter puts only title and creator in the document information dictionary; the
// author and the subject are added to it here, and every cross-reference offset behind them
// moves by what was inserted. A file not laid out as expected is left as it is.
QByteArray withDocumentInformation(QByteArray pdf, const TPdfExportSettings &settings)
{
    QByteArray entries;
    if (!settings.Author.isEmpty())
        entries += "\n/Author " + pdfString(settings.Author);
    if (!settings.Subject.isEmpty())
        entries += "\n/Subject " + pdfString(settings.Subject);
    if (entries.isEmpty())
        return pdf;
    // Searched from the end, where these keywords close the file. A PDF that keeps its
    // cross-references in a stream has no trailer keyword and comes back unchanged.
    const qsizetype startxrefAt = pdf.lastIndexOf("startxref");
    const qsizetype trailerAt = pdf.lastIndexOf("trailer");
    if (startxrefAt < 0 || trailerAt < 0 || trailerAt > startxrefAt)
        return pdf;
    static const QRegularExpression infoRef(QStringLiteral("/Info (\\d+) 0 R"));
    const QRegularExpressionMatch info =
        infoRef.match(QString::fromLatin1(pdf.mid(trailerAt, startxrefAt - trailerAt)));
    bool ok = false;
    // The number after the nine letters of "startxref" is the table's byte offset; it is accepted
    // only if "xref" really stands there.
    const qsizetype xrefAt = pdf.mid(startxrefAt + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!info.hasMatch() || !ok || !pdf.mid(xrefAt).startsWith("xref"))
        return pdf;
    const QByteArray head = info.captured(1).toLatin1() + " 0 obj\n<<";
    // The leading line feed keeps object 2 from matching inside "12 0 obj". Adding 1 steps over it
    // and turns a failed search (-1) into 0, which the next test catches.
    const qsizetype objectAt = pdf.indexOf("\n" + head) + 1;
    if (objectAt <= 0 || objectAt > xrefAt)
        return pdf;
    const qsizetype insertAt = objectAt + head.size();

    // Entries of the table: "oooooooooo ggggg n" lines, 20 bytes each, under "first count" lines.
    const qsizetype delta = entries.size();
    // Positions here count bytes before the insertion. Ten digits replace ten digits, so nothing
    // shifts while the table is walked.
    qsizetype at = pdf.indexOf('\n', xrefAt) + 1;
    while (at > 0 && at < trailerAt) {
        const qsizetype lineEnd = pdf.indexOf('\n', at);
        const QList<QByteArray> section = pdf.mid(at, lineEnd - at).trimmed().split(' ');
        const int count = section.size() == 2 ? section[1].toInt() : -1;
        at = lineEnd + 1;
        if (count < 0 || at + 20 * qsizetype(count) > trailerAt)
            return pdf;
        for (int i = 0; i < count; ++i, at += 20) {
            // Column 17 comes after ten offset digits, a space, five generation digits and a
            // space. Free entries hold no byte offset and are passed over.
            if (pdf.at(at + 17) != 'n')
                continue;
            const qsizetype offset = pdf.mid(at, 10).toLongLong();
            // Author "A" alone adds 19 bytes, so an object at 0000000500 behind the insertion
            // point becomes 0000000519. The information object itself starts before that point and
            // keeps its offset.
            if (offset >= insertAt)
                pdf.replace(at, 10, QByteArray::number(offset + delta).rightJustified(10, '0'));
        }
    }
    // The tail is rewritten before the insertion: insertAt lies in front of it and so stays valid.
    // The table stands behind the inserted entries too, hence its own offset grows by delta.
    pdf.replace(startxrefAt, pdf.size() - startxrefAt,
                "startxref\n" + QByteArray::number(xrefAt + delta) + "\n%%EOF\n");
    pdf.insert(insertAt, entries);
    return pdf;
}

// QPageSize takes the upright size and the orientation turns it: landscape paper of 297 x 210 is
// passed as 210 x 297 plus Landscape. Zero margins put the painter's origin at the paper's corner,
// as DrawPage expects.
QPageLayout layoutOf(const TfrxPreparedPage &page)
{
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
    // Opened first: QPdfWriter says nothing about a file it cannot create.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw rtl::EInOutError(QStringLiteral("No se pudo crear el archivo \"%1\": %2").arg(fileName, file.errorString()));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer is read. The painter is declared
        // after the writer, so it goes first, also when an exception leaves the block.
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Norvia"));
        writer.setPdfVersion(settings.PdfA ? QPagedPaintDevice::PdfVersion_A1b : QPagedPaintDevice::PdfVersion_1_4);
        writer.setDocumentXmpMetadata(xmpMetadata(title, settings));
        TfrxRenderer::TOptions options;
        options.HtmlTags = settings.HTMLTags;
        // The layout must be set before begin, which starts the first page; later pages set theirs
        // before newPage for the same reason.
        if (!pages.IsEmpty())
            writer.setPageLayout(layoutOf(pages.Page(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo \"%1\".").arg(fileName));
        const double scale = writer.resolution() / MmPerInch;
        for (int i = 0; i < pages.Count(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layoutOf(pages.Page(i)));
                writer.newPage();
            }
            // Without the save and restore the scale would multiply from page to page. At 600 dpi
            // one millimetre is about 23.6 device units.
            painter.save();
            painter.scale(scale, scale);
            TfrxRenderer::DrawPage(painter, pages.Page(i), options);
            painter.restore();
        }
        painter.end();
    }
    const QByteArray pdf = withDocumentInformation(buffer.data(), settings);
    // QFile buffers its output, so a full disk may show only at the flush; a short write counts as
    // a failure too.
    if (file.write(pdf) != pdf.size() || !file.flush())
        throw rtl::EInOutError(QStringLiteral("No se pudo escribir el archivo \"%1\": %2").arg(fileName, file.errorString()));
}

} // namespace report
