/*
 * Paints prepared pages in millimetres onto whatever device the painter serves. DrawPage does the
 * work for both PageImage and Print, which scale the painter from millimetres to dots before
 * calling it. It fills the paper, then takes the objects in list order, so a later one covers an
 * earlier one, and passes them to drawMemo or drawPicture.
 */
#include "platform/report/frxRenderer.h"

#include "platform/rtl/Exceptions.h"
#include "platform/ui/Graphics.h"

#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

namespace report {

namespace {

// A text that fits on one page is measured and aligned here; one cut between pages shows only the
// slice from TextTop down TextHeight, set during preparation. With HtmlTags off the raw text is
// parsed again so that its tags print as characters.
void drawMemo(QPainter &painter, const TfrxPreparedObject &o, const TfrxRenderer::TOptions &options)
{
    const QList<TTextRun> runs = options.HtmlTags ? o.Runs : TRichText::Parse(o.Text, false);
    if (runs.isEmpty())
        return;
    const double textWidth = o.Rect.width() - 2 * o.GapX;
    // Laid out again rather than kept from the preparation: a kept layout costs a few
    // kilobytes a text, too much for a report of many thousand lines.
    const TLaidText laid(runs, o.Font, ui::ToQColor(o.FontColor), o.HAlign, o.WordWrap, textWidth);
    const double inner = o.Rect.height() - 2 * o.GapY;
    const bool whole = !o.Continued && !o.Continuation;
    const double textHeight = whole ? laid.Height() : o.TextHeight;
    double top = o.Rect.top() + o.GapY;
    // With 20 mm inside and 12 mm of text, centre moves the text down 4 mm and bottom 8 mm. Text
    // taller than the box, or a slice of a cut text, starts at the top.
    if (whole && textHeight < inner) {
        if (o.VAlign == vaCenter)
            top += (inner - textHeight) / 2;
        else if (o.VAlign == vaBottom)
            top += inner - textHeight;
    }
    const double left = o.Rect.left() + o.GapX;
    const double sliceHeight = whole ? qMax(textHeight, inner) : o.TextHeight;
    // A whole text whose lines lie inside the object needs no clipping (nor the clip's
    // drawing state in a PDF).
    if (whole && o.Rect.contains(laid.LinesRect().translated(left, top))) {
        laid.Draw(painter, left, top, 0, sliceHeight, false);
        return;
    }
    painter.save();
    // Intersecting keeps a clip the caller has already set, instead of replacing it.
    painter.setClipRect(o.Rect, Qt::IntersectClip);
    laid.Draw(painter, left, top, o.TextTop, sliceHeight);
    painter.restore();
}

void drawPicture(QPainter &painter, const TfrxPreparedObject &o)
{
    if (o.Picture.isNull())
        return;
    QImage image = o.Picture;
    // Only exact white is masked out; a pixel of 254, 255, 255 is still painted. The conversion
    // gives the image an alpha channel and works on a copy, so the prepared object keeps its
    // picture.
    if (o.Transparent) {
        image = image.convertToFormat(QImage::Format_ARGB32);
        const QImage mask = image.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskOutColor);
        image.setAlphaChannel(mask);
    }
    QSizeF size;
    if (o.Stretched) {
        size = o.Rect.size();
        // A 200 x 100 pixel image in a 50 x 50 mm box becomes 50 x 25 mm; unstretched, 192 pixels
        // measure 50.8 mm.
        if (o.KeepAspectRatio)
            size = QSizeF(image.size()).scaled(o.Rect.size(), Qt::KeepAspectRatio);
    } else {
        size = QSizeF(image.width() * MmPerInch / 96, image.height() * MmPerInch / 96);
    }
    QPointF at = o.Rect.topLeft();
    // An unstretched image larger than the box gets a negative shift, so the clip below cuts it
    // equally on opposite sides.
    if (o.Center)
        at += QPointF((o.Rect.width() - size.width()) / 2, (o.Rect.height() - size.height()) / 2);
    painter.save();
    painter.setClipRect(o.Rect, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(at, size), image);
    painter.restore();
}

} // namespace

void TfrxRenderer::DrawPage(QPainter &painter, const TfrxPreparedPage &page, const TOptions &options)
{
    ui::InstallFontSubstitutions();
    // Keeps the render hints set here from leaking into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (options.PaperColor)
        painter.fillRect(QRectF(QPointF(0, 0), page.PaperSize), Qt::white);
    for (const TfrxPreparedObject &o : page.Objects) {
        if (o.Fill != clNone)
            painter.fillRect(o.Rect, ui::ToQColor(o.Fill));
        if (o.Kind == TfrxPreparedObject::pkMemo)
            drawMemo(painter, o, options);
        else
            drawPicture(painter, o);
    }
    painter.restore();
}

QImage TfrxRenderer::PageImage(const TfrxPreparedPage &page, double dpi)
{
    const double scale = dpi / MmPerInch;
    // Sizes in millimetres rarely give whole pixels; a rounding error must not add a column.
    QImage image(qCeil(page.PaperSize.width() * scale - 1e-6), qCeil(page.PaperSize.height() * scale - 1e-6),
                 QImage::Format_RGB32);
    // Stored per metre: 96 dpi becomes 3780.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, and rounding up can leave the last column or row only
    // partly covered by the paper: 210 mm at 96 dpi is 793.7 pixels, in an image 794 wide.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    DrawPage(painter, page);
    // Ended before the return, so that no painter is active on the image handed out.
    painter.end();
    return image;
}

void TfrxRenderer::Print(const TfrxPreparedPages &pages, QPrinter &printer, int fromPage, int toPage)
{
    if (pages.IsEmpty())
        return;
    const int first = fromPage > 0 ? fromPage : 1;
    // Of five pages, 3 to 10 prints 3 to 5. A start beyond the last page leaves first above last
    // and returns before any print job begins.
    const int last = toPage > 0 ? qMin(toPage, pages.Count()) : pages.Count();
    if (first > last)
        return;
    // Puts the origin at the paper's corner instead of the printable area's, matching the
    // coordinates of the prepared objects.
    printer.setFullPage(true);
    auto layoutFor = [](const TfrxPreparedPage &page) {
        const QSizeF portrait = page.Orientation == poLandscape ? page.PaperSize.transposed() : page.PaperSize;
        return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                           page.Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF());
    };
    printer.setPageLayout(layoutFor(pages.Page(first - 1)));
    QPainter painter;
    if (!painter.begin(&printer))
        throw rtl::Exception(QStringLiteral("No se pudo iniciar la impresión en \"%1\".").arg(printer.printerName()));
    for (int i = first; i <= last; ++i) {
        const TfrxPreparedPage &page = pages.Page(i - 1);
        // The first page is started by begin with the layout set above; calling newPage for it as
        // well would put out a blank sheet.
        if (i > first) {
            printer.setPageLayout(layoutFor(page));
            printer.newPage();
        }
        painter.save();
        const double scale = printer.resolution() / MmPerInch;
        painter.scale(scale, scale);
        DrawPage(painter, page);
        painter.restore();
    }
    painter.end();
}

} // namespace report
