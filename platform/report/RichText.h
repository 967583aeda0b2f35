#pragma once

#include "platform/report/ReportExport.h"
#include "platform/report/ReportTypes.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>
#include <memory>

class QPainter;
class QTextDocument;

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

} // namespace report
