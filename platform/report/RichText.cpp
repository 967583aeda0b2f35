/*
 * Turns a text with simple tags into runs of one look each, lays the runs out in a QTextDocument,
 * then measures and paints that document. Parse comes first, its runs go to Layout, and the
 * document Layout returns goes to Height, LineBottoms and Draw. Layout works in units of 1/600
 * inch, while the widths, heights and positions passed in or out are millimetres, converted with
 * MmPerLayoutUnit. The bottoms from LineBottoms are the places where a text can be cut between
 * lines, and Draw can paint just the slice between two of them.
 */
#include "platform/report/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

namespace report {

namespace {

// The device the text is laid out on: only its resolution matters.
QPaintDevice *layoutDevice()
{
    // Static because a document layout keeps the pointer given to setPaintDevice, so the device
    // has to outlive it. 600 dpi becomes qRound(23622.05) = 23622 dots per metre, which reads back
    // as 600 dpi.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = qRound(TRichText::LayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

const QRegularExpression &tagPattern()
{
    // \G ties the match to the offset passed in, so Parse tests only the '<' it stands on and does
    // not jump to a later tag. Attributes must start with white space, so <bold> is no tag and
    // <sub> is not taken for <s>.
    static const QRegularExpression re(
        QStringLiteral(R"(\G<(/?)(b|i|u|s|sub|sup|font)(\s[^<>]*)?>)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

QColor colorAttribute(const QString &attributes)
{
    // The value may be in double quotes, in single quotes or bare, each with its own group. A
    // group that took no part reads as empty, hence the fallbacks below.
    static const QRegularExpression re(QStringLiteral(R"re(color\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(attributes);
    if (!m.hasMatch())
        return {};
    QString value = m.captured(1);
    if (value.isEmpty())
        value = m.captured(2);
    if (value.isEmpty())
        value = m.captured(3);
    return QColor::fromString(value.trimmed());
}

} // namespace

QList<TTextRun> TRichText::Parse(const QString &text, bool html)
{
    QList<TTextRun> runs;
    if (!html) {
        if (!text.isEmpty()) {
            TTextRun run;
            run.Text = text;
            runs.append(run);
        }
        return runs;
    }
    // Counters rather than flags, so that nesting works: in <b>a<b>b</b>c</b> the c is still bold.
    int bold = 0, italic = 0, underline = 0, strike = 0, sub = 0, sup = 0;
    QList<QColor> colors;
    TTextRun current;
    // Stores the run collected so far with the look it began with, then gives the next run the
    // look the counters have now. Empty runs are dropped.
    auto flush = [&] {
        if (!current.Text.isEmpty())
            runs.append(current);
        current.Text.clear();
        current.Bold = bold > 0;
        current.Italic = italic > 0;
        current.Underline = underline > 0;
        current.StrikeOut = strike > 0;
        // Superscript wins while both scripts are open, whichever was opened last.
        current.Script = sup > 0 ? TTextRun::Super : sub > 0 ? TTextRun::Sub : TTextRun::Normal;
        current.Color = colors.isEmpty() ? QColor() : colors.last();
    };
    flush();
    qsizetype pos = 0;
    while (pos < text.size()) {
        const QChar c = text.at(pos);
        if (c == u'<') {
            const QRegularExpressionMatch m = tagPattern().match(text, pos);
            if (m.hasMatch()) {
                const bool closing = !m.captured(1).isEmpty();
                const QString tag = m.captured(2).toLower();
                const int step = closing ? -1 : 1;
                // Clamped at zero, or a stray </b> would leave -1 behind and cancel the next <b>.
                auto bump = [&](int &counter) { counter = qMax(0, counter + step); };
                if (tag == u"b")
                    bump(bold);
                else if (tag == u"i")
                    bump(italic);
                else if (tag == u"u")
                    bump(underline);
                else if (tag == u"s")
                    bump(strike);
                else if (tag == u"sub")
                    bump(sub);
                else if (tag == u"sup")
                    bump(sup);
                else if (tag == u"font") {
                    if (closing) {
                        if (!colors.isEmpty())
                            colors.removeLast();
                    } else {
                        const QColor color = colorAttribute(m.captured(3));
                        // An opening font tag without a valid colour repeats the enclosing one, so
                        // that its closing tag removes its own entry and not an outer tag's.
                        colors.append(color.isValid() ? color : (colors.isEmpty() ? QColor() : colors.last()));
                    }
                }
                // Must follow the counter change: for "a<b>b" it stores "a" as normal text and
                // starts the bold run.
                flush();
                pos = m.capturedEnd();
                continue;
            }
        }
        // A '<' that opens no known tag also ends up here and stays in the text.
        current.Text += c;
        ++pos;
    }
    flush();
    return runs;
}

QString TRichText::PlainText(const QList<TTextRun> &runs)
{
    QString text;
    for (const TTextRun &run : runs)
        text += run.Text;
    return text;
}

std::unique_ptr<QTextDocument> TRichText::Layout(const QList<TTextRun> &runs, const QFont &font, const QColor &color,
                                                 TfrxHAlign align, bool wordWrap, double widthMm)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(layoutDevice());
    doc->setUseDesignMetrics(true);
    doc->setDocumentMargin(0);
    doc->setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc->setDefaultTextOption(option);
    // 50.8 mm become 1200 units. Gaps wider than the object make the width negative, which
    // QTextDocument would take as no width at all, so zero is the floor.
    doc->setTextWidth(qMax(0.0, widthMm / MmPerLayoutUnit));

    QTextCursor cursor(doc.get());
    QTextBlockFormat block;
    switch (align) {
    case haLeft: block.setAlignment(Qt::AlignLeft); break;
    case haRight: block.setAlignment(Qt::AlignRight); break;
    case haCenter: block.setAlignment(Qt::AlignHCenter); break;
    case haBlock: block.setAlignment(Qt::AlignJustify); break;
    }
    // Set before any text goes in: a line feed in a run starts a new block, which takes over the
    // alignment of the current one.
    cursor.setBlockFormat(block);
    for (const TTextRun &run : runs) {
        QTextCharFormat format;
        format.setFont(font);
        // Tags can only add to the object's font: in a bold object, text outside <b> is bold too.
        format.setFontWeight(run.Bold || font.bold() ? QFont::Bold : QFont::Normal);
        format.setFontItalic(run.Italic || font.italic());
        format.setFontUnderline(run.Underline || font.underline());
        format.setFontStrikeOut(run.StrikeOut || font.strikeOut());
        if (run.Script == TTextRun::Sub)
            format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        else if (run.Script == TTextRun::Super)
            format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        format.setForeground(run.Color.isValid() ? run.Color : color);
        // Carriage returns of Windows line ends would print as boxes.
        QString text = run.Text;
        text.remove(u'\r');
        cursor.insertText(text, format);
    }
    return doc;
}

double TRichText::Height(const QTextDocument &document)
{
    return document.documentLayout()->documentSize().height() * MmPerLayoutUnit;
}

// The values ascend and count from the top of the whole text across all its blocks, which is what
// TfrxEngine::split relies on to find the last line above a cut.
QList<double> TRichText::LineBottoms(const QTextDocument &document)
{
    QList<double> bottoms;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const double top = layout->blockBoundingRect(block).top();
        const QTextLayout *lines = block.layout();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            bottoms.append((top + line.y() + line.height()) * MmPerLayoutUnit);
        }
    }
    return bottoms;
}

void TRichText::Draw(QPainter &painter, const QTextDocument &document, double leftMm, double topMm,
                     double textTopMm, double textHeightMm)
{
    painter.save();
    // Moves the text up by the part not wanted, so that the slice starts at topMm: with textTopMm
    // 20 and topMm 50 the text's origin lies at 30. From the scale on, coordinates are layout
    // units.
    painter.translate(leftMm, topMm - textTopMm);
    painter.scale(MmPerLayoutUnit, MmPerLayoutUnit);
    const double width = qMax(document.textWidth(), document.documentLayout()->documentSize().width());
    const double sliceTop = textTopMm / MmPerLayoutUnit;
    const double sliceBottom = (textTopMm + textHeightMm) / MmPerLayoutUnit;
    // Cuts strictly above and below only; sideways it leaves a full width free on both sides for
    // glyphs or unwrapped lines that stick out.
    painter.setClipRect(QRectF(-width, sliceTop, width * 3, sliceBottom - sliceTop), Qt::IntersectClip);
    painter.setPen(Qt::black);
    // Line by line, so that a line outside the slice is not painted at all: clipped away, it
    // would still be in a PDF's text, found and copied twice on the page before or after.
    constexpr double kEdge = 1e-3;
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const double top = origin.y() + line.y();
            // The tolerance absorbs rounding between millimetres and units, so a line that ends
            // exactly where the slice begins counts as outside.
            if (top + line.height() <= sliceTop + kEdge || top >= sliceBottom - kEdge)
                continue;
            line.draw(&painter, origin);
        }
    }
    painter.restore();
}

} // namespace report
