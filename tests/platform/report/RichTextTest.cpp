/*
 * Checks how text with a small set of inline tags is parsed into runs, laid out and painted, with
 * lengths in millimetres. The runs from Parse go either to Layout, which builds a document, or to
 * TLaidText, which does without one where it can. The document is the reference: the other way
 * must give the same heights, line bottoms and pixels. Tests that measure install the font
 * substitutions first, since sizes and line breaks depend on the font really used.
 */
#include "platform/report/RichText.h"

#include "platform/ui/Graphics.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using report::TRichText;
using report::TTextRun;

// Writes the runs as flags{text} joined by bars, so that a whole parse compares as one string.
// Flags keep a fixed order with the colour last: a bold, underlined, red x gives bu#ff0000{x}, and
// a plain one {x}.
QString describe(const QList<TTextRun> &runs)
{
    QStringList parts;
    for (const TTextRun &r : runs) {
        QString flags;
        if (r.Bold)
            flags += u'b';
        if (r.Italic)
            flags += u'i';
        if (r.Underline)
            flags += u'u';
        if (r.StrikeOut)
            flags += u's';
        if (r.Script == TTextRun::Sub)
            flags += u"_"_s;
        if (r.Script == TTextRun::Super)
            flags += u"^"_s;
        // An invalid colour marks a run that sets none of its own.
        if (r.Color.isValid())
            flags += r.Color.name();
        // Both values go into one arg call, so a %1 or %2 within the text itself is not replaced.
        parts << u"%1{%2}"_s.arg(flags, r.Text);
    }
    return parts.join(u'|');
}

TEST(RichTextTest, TagsSetTheLookAndEverythingElseStaysText)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *runs;
    };
    // Tag names match in either case, while an unknown tag, an entity or a bare less-than sign
    // stays as text. Nested tags add up, a closing tag that was never opened is dropped, spaces
    // and line breaks are kept, and an empty text gives no runs at all.
    const Case cases[] = {
        {u"<b>101:</b>  No se pudo copiar", u"b{101:}|{  No se pudo copiar}"},
        {u"<B>x</B>", u"b{x}"},
        {u"a < b y c > d", u"{a < b y c > d}"},
        {u"<p>párrafo</p> &amp;", u"{<p>párrafo</p> &amp;}"},
        {u"<i>i<u>iu</u></i>", u"i{i}|iu{iu}"},
        {u"H<sub>2</sub>O m<sup>2</sup>", u"{H}|_{2}|{O m}|^{2}"},
        {u"<font color=\"#ff0000\">rojo</font> <s>no</s>", u"#ff0000{rojo}|{ }|s{no}"},
        {u"</b>sin abrir", u"{sin abrir}"},
        {u"dos  espacios\nsegunda línea", u"{dos  espacios\nsegunda línea}"},
        {u"", u""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(describe(TRichText::Parse(text, true)), QString::fromUtf16(c.runs));
    }
    // With the second argument false nothing counts as a tag, and the whole text is one plain run.
    EXPECT_EQ(describe(TRichText::Parse(u"<b>x</b>"_s, false)), u"{<b>x</b>}"_s);
}

TEST(RichTextTest, LayoutMeasuresLinesInMillimetres)
{
    ui::InstallFontSubstitutions();
    const QFont font = ui::MakeFont(u"Arial"_s, 10);
    // The height limits below hold for this font, so a machine where Arial resolves to another one
    // is reported here first.
    EXPECT_EQ(QFontInfo(font).family(), u"Liberation Sans"_s);
    const QList<TTextRun> oneLine = TRichText::Parse(u"Una línea"_s, true);
    auto doc = TRichText::Layout(oneLine, font, Qt::black, report::haLeft, true, 195.9 - 1);
    // Arial 10 pt takes a little over 4 mm a line.
    EXPECT_GT(TRichText::Height(*doc), 3.5);
    // 10 pt is 10 / 72 x 25.4 = 3.53 mm; a line spacing of about 1.15 makes that roughly 4.05 mm,
    // between the two limits.
    EXPECT_LT(TRichText::Height(*doc), 4.6);
    ASSERT_EQ(TRichText::LineBottoms(*doc).size(), 1);

    QString words;
    for (int i = 0; i < 60; ++i)
        words += u"palabra "_s;
    auto wrapped = TRichText::Layout(TRichText::Parse(words, true), font, Qt::black, report::haLeft, true, 50);
    const QList<double> lines = TRichText::LineBottoms(*wrapped);
    ASSERT_GT(lines.size(), 5);
    // Bottoms are measured from the top of the text, so the last one equals the full height, with
    // no margin below it.
    EXPECT_NEAR(lines.last(), TRichText::Height(*wrapped), 1e-6);
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_GT(lines[i], lines[i - 1]);
    // With wrapping off the width of 50 breaks nothing, and the same 60 words stay on one line.
    auto unwrapped = TRichText::Layout(TRichText::Parse(words, true), font, Qt::black, report::haLeft, false, 50);
    EXPECT_EQ(TRichText::LineBottoms(*unwrapped).size(), 1);
}

// A text of one paragraph is laid out without a document: the same lines, the same heights and
// the same pixels as the document gives; other texts still go through the document.
TEST(RichTextTest, OneParagraphLaysOutAsTheDocumentDoes)
{
    ui::InstallFontSubstitutions();
    // Plain and bold words alternate, so lines have to break within a long series of runs in two
    // fonts.
    QString words;
    for (int i = 0; i < 40; ++i)
        words += u"palabra <b>negrita</b> "_s;
    struct Case
    {
        const char16_t *text;
        report::TfrxHAlign align;
        bool wrap;
        double width;
        // True where TLaidText is expected to fall back on the document.
        bool document;
    };
    const QString longWords = words;
    // A line break inside the text or a subscript needs the document. Bold, colour, the four
    // alignments and a word wider than the box do not. A carriage return at the very end starts no
    // second paragraph, and the empty text needs no document either.
    const Case cases[] = {
        {u"Una línea", report::haLeft, true, 194.9, false},
        {u"<b>1012000031</b> - Registro rechazado: clave duplicada", report::haLeft, true, 194.9, false},
        {u"<i>cursiva</i> y <u>subrayada</u> <font color=\"red\">roja</font>\r", report::haRight, true, 60, false},
        {u"centrado con varias palabras que no caben en una sola línea", report::haCenter, true, 30, false},
        {u"justificado con varias palabras que no caben en una sola línea de texto", report::haBlock, true, 30, false},
        {u"sin cortes aunque no quepa en el ancho del cuadro", report::haLeft, false, 20, false},
        {u"PalabraLarguísimaSinEspaciosQueSeCortaEnCualquierParte", report::haLeft, true, 15, false},
        {u"dos\r\nlíneas", report::haLeft, true, 50, true},
        {u"H<sub>2</sub>O", report::haLeft, true, 50, true},
        {u"", report::haLeft, true, 50, false},
    };
    const QFont font = ui::MakeFont(u"Arial"_s, 10);
    QList<const char16_t *> texts;
    for (const Case &c : cases) {
        const QList<TTextRun> runs = TRichText::Parse(QString::fromUtf16(c.text), true);
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        const report::TLaidText laid(runs, font, Qt::darkBlue, c.align, c.wrap, c.width);
        EXPECT_EQ(laid.UsesDocument(), c.document);
        // Without runs there is no first line to slice at, so only IsEmpty is checked.
        if (runs.isEmpty()) {
            EXPECT_TRUE(laid.IsEmpty());
            continue;
        }
        auto doc = TRichText::Layout(runs, font, Qt::darkBlue, c.align, c.wrap, c.width);
        // DOUBLE_EQ allows just a few units in the last place, so both ways must arrive at
        // practically the same number; being close in millimetres is not enough.
        EXPECT_DOUBLE_EQ(laid.Height(), TRichText::Height(*doc));
        const QList<double> expected = TRichText::LineBottoms(*doc);
        const QList<double> lines = laid.LineBottoms();
        // Asserted because the loop reads both lists with the same index.
        ASSERT_EQ(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i)
            EXPECT_DOUBLE_EQ(lines[i], expected[i]);

        // Painted at 600 dpi over a slice and in full: the same image.
        for (const double sliceTop : {0.0, lines.front()}) {
            // In a text of one line the second slice starts at the very bottom and leaves a height
            // of 0. Both images may then be blank, so the check for blank pages covers only the
            // slice from 0.
            const double sliceHeight = TRichText::Height(*doc) - sliceTop;
            QImage a(1000, 600, QImage::Format_RGB32), b(1000, 600, QImage::Format_RGB32);
            a.fill(Qt::white);
            b.fill(Qt::white);
            // The painter lives for one pass of the loop, so it has finished with its image before
            // the two are compared.
            for (QImage *image : {&a, &b}) {
                QPainter painter(image);
                // This comes to 600 / 25.4 / 4 = 5.91 pixels per millimetre, so the image covers
                // about 169 by 102 mm.
                painter.scale(600 / 25.4 / 4, 600 / 25.4 / 4);
                if (image == &a)
                    laid.Draw(painter, 5, 5, sliceTop, sliceHeight);
                else
                    TRichText::Draw(painter, *doc, 5, 5, sliceTop, sliceHeight);
            }
            EXPECT_TRUE(a == b);
            // Two empty images would be equal as well; this makes sure that something was painted.
            QImage blank(a.size(), a.format());
            blank.fill(Qt::white);
            if (sliceTop == 0)
                EXPECT_FALSE(a == blank);
        }
        // A whole text drawn without clip, as the renderer draws one that fits its object.
        QImage clipped(1000, 600, QImage::Format_RGB32), free(1000, 600, QImage::Format_RGB32);
        for (QImage *image : {&clipped, &free}) {
            image->fill(Qt::white);
            QPainter painter(image);
            painter.scale(600 / 25.4 / 4, 600 / 25.4 / 4);
            // The last argument turns clipping on for one image and off for the other. Equal
            // images mean that nothing is painted beyond the clip, so leaving it out changes
            // nothing.
            laid.Draw(painter, 5, 5, 0, laid.Height(), image == &clipped);
        }
        EXPECT_TRUE(clipped == free);
    }
    const QList<TTextRun> many = TRichText::Parse(longWords, true);
    const report::TLaidText laid(many, font, Qt::black, report::haBlock, true, 80);
    auto doc = TRichText::Layout(many, font, Qt::black, report::haBlock, true, 80);
    EXPECT_GT(laid.LineBottoms().size(), 5);
    // Justified text in two fonts over more than five lines: the lists are compared exactly, so
    // every break and line height has to agree.
    EXPECT_EQ(laid.LineBottoms(), TRichText::LineBottoms(*doc));
}

} // namespace
