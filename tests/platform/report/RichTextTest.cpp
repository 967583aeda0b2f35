/*
 * Checks rich text in two stages: markup parsed into runs of uniform look, then runs laid out in a
 * document whose height and line bottoms are measured in millimetres. The parsing test flattens
 * the runs to one string, so a table row can state a whole result. The layout test feeds on the
 * parser's output.
 */
#include "platform/report/RichText.h"

#include "platform/ui/Graphics.h"

#include <QFontInfo>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using report::TRichText;
using report::TTextRun;

// Writes each run as its flags followed by the text in braces, joined by bars. Flags come in a
// fixed order, so bold italic "x" is always bi{x}. No runs at all give an empty string, unlike one
// empty run, which gives {}.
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
        if (r.Color.isValid())
            flags += r.Color.name();
        // Both values go in with a single arg call, so a %1 inside the run's text is not replaced
        // in turn.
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
    // Tag names ignore case, unknown tags and entities stay as text, a closing tag with no opening
    // one vanishes, and blanks and line breaks are kept.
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
    EXPECT_EQ(describe(TRichText::Parse(u"<b>x</b>"_s, false)), u"{<b>x</b>}"_s);
}

TEST(RichTextTest, LayoutMeasuresLinesInMillimetres)
{
    // Must come before the font is made: the heights below hold for the substitute's metrics.
    ui::InstallFontSubstitutions();
    const QFont font = ui::MakeFont(u"Arial"_s, 10);
    EXPECT_EQ(QFontInfo(font).family(), u"Liberation Sans"_s);
    const QList<TTextRun> oneLine = TRichText::Parse(u"Una línea"_s, true);
    auto doc = TRichText::Layout(oneLine, font, Qt::black, report::haLeft, true, 195.9 - 1);
    // Arial 10 pt takes a little over 4 mm a line.
    EXPECT_GT(TRichText::Height(*doc), 3.5);
    // 10 pt is 3.53 mm, and a line spacing of about 1.15 makes that roughly 4.06 mm.
    EXPECT_LT(TRichText::Height(*doc), 4.6);
    ASSERT_EQ(TRichText::LineBottoms(*doc).size(), 1);

    QString words;
    for (int i = 0; i < 60; ++i)
        words += u"palabra "_s;
    auto wrapped = TRichText::Layout(TRichText::Parse(words, true), font, Qt::black, report::haLeft, true, 50);
    const QList<double> lines = TRichText::LineBottoms(*wrapped);
    // Also guards the call to last() below, which needs a non-empty list.
    ASSERT_GT(lines.size(), 5);
    // Bottoms are measured from the top of the document, so the last one equals its height.
    EXPECT_NEAR(lines.last(), TRichText::Height(*wrapped), 1e-6);
    for (int i = 1; i < lines.size(); ++i)
        EXPECT_GT(lines[i], lines[i - 1]);
    // With wrapping off, the 50 mm width no longer breaks the same words.
    auto unwrapped = TRichText::Layout(TRichText::Parse(words, true), font, Qt::black, report::haLeft, false, 50);
    EXPECT_EQ(TRichText::LineBottoms(*unwrapped).size(), 1);
}

} // namespace
