#pragma once

#include "platform/report/ReportExport.h"
#include "platform/report/ReportTypes.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;
class QTextDocument;
class QTextLayout;

namespace report {

// A run of text with one look.
struct TTextRun
{
    enum TScript : uint8_t { Normal, Sub, Super };

    QString Text;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TScript Script = Normal;
    QColor Color;   // invalid: the object's font colour

    bool operator==(const TTextRun &other) const = default;
};

// Text objects' text as runs, laid out once in a resolution of its own (LayoutDpi) so that a
// prepared page measures and breaks its lines the same on the screen, a printer and a PDF.
class REPORT_API TRichText
{
public:
    // With html, the tags <b> <i> <u> <s> <sub> <sup> and <font color="..."> (any letter case,
    // closing tags too) set the look; everything else, white space, line breaks and other
    // tags or entities included, stays text. Without html the text is one run.
    static QList<TTextRun> Parse(const QString &text, bool html);
    static QString PlainText(const QList<TTextRun> &runs);

    // The runs laid out in a box widthMm wide (the text width, gaps excluded).
    static std::unique_ptr<QTextDocument> Layout(const QList<TTextRun> &runs, const QFont &font, const QColor &color,
                                                 TfrxHAlign align, bool wordWrap, double widthMm);
    // The height the laid-out text needs, in millimetres.
    static double Height(const QTextDocument &document);
    // The bottom of every line, in millimetres from the top of the text.
    static QList<double> LineBottoms(const QTextDocument &document);
    // Paints the text from textTopMm down textHeightMm (a slice of it, for text continued
    // over pages) with its top-left corner at (leftMm, topMm) of a painter that works in
    // millimetres.
    static void Draw(QPainter &painter, const QTextDocument &document, double leftMm, double topMm,
                     double textTopMm, double textHeightMm);

    static constexpr int LayoutDpi = 600;
    static constexpr double MmPerLayoutUnit = MmPerInch / LayoutDpi;
};

// Runs laid out as TRichText::Layout lays them, for measuring and painting. A text of one
// paragraph in the normal script (every text without tags, most with a few) is laid out
// straight on a text layout, the way the document would lay out its only block, without
// building a document; other texts go through TRichText::Layout.
class REPORT_API TLaidText
{
public:
    TLaidText(const QList<TTextRun> &runs, const QFont &font, const QColor &color, TfrxHAlign align, bool wordWrap,
              double widthMm);
    ~TLaidText();
    TLaidText(const TLaidText &) = delete;
    TLaidText &operator=(const TLaidText &) = delete;

    bool IsEmpty() const { return !m_document && !m_layout; }
    // The box the lines take, in millimetres from the text's top-left corner.
    QRectF LinesRect() const;
    bool UsesDocument() const { return bool(m_document); }
    // As TRichText::Height, LineBottoms and Draw.
    double Height() const;
    QList<double> LineBottoms() const;
    // Without clip, the caller knows the lines lie inside what it may paint.
    void Draw(QPainter &painter, double leftMm, double topMm, double textTopMm, double textHeightMm,
              bool clip = true) const;

private:
    std::unique_ptr<QTextDocument> m_document;
    std::unique_ptr<QTextLayout> m_layout;
    double m_width = 0;    // layout units
    double m_height = 0;   // layout units
};

} // namespace report
