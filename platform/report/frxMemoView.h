#pragma once

#include "platform/report/frxView.h"

#include <QFont>
#include <QString>

namespace report {

class TfrxBand;

// Conditional look of a text object: while Condition (an expression, for instance
// "(<LINE> MOD 2)<>0") holds, the object is filled with Color (ApplyFill) and, with
// ApplyFont, printed in Font and FontColor.
struct TfrxHighlight
{
    QString Condition;
    ui::TColor Color = clNone;
    bool ApplyFill = true;
    bool ApplyFont = false;
    QFont Font;
    ui::TColor FontColor = ui::clBlack;

    bool Active() const { return !Condition.trimmed().isEmpty(); }
};

// A text object. Its text may hold expressions between square brackets: [Link."COLUMN"] (a
// column of a dataset link, by the link's user name), [PAGE#], [LINE#], [DATE], [TIME], or a
// variable name that the report's value handler serves ([gStCodUsua]). With AllowHTMLTags the
// tags <b> <i> <u> <s> <sub> <sup> and <font color="..."> of the expanded text are applied;
// any other text, white space included, prints as it is.
//
// Gaps: the text is inset by GapX at the sides and GapY at top and bottom (millimetres).
class REPORT_API TfrxMemoView : public TfrxView
{
    Q_OBJECT
public:
    explicit TfrxMemoView(TfrxBand *band);
    ~TfrxMemoView() override;

    const QString &Text() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }

    const QFont &Font() const { return m_font; }
    void SetFont(const QFont &font) { m_font = font; }
    ui::TColor FontColor() const { return m_fontColor; }
    void SetFontColor(ui::TColor color) { m_fontColor = color; }

    TfrxHAlign HAlign() const { return m_hAlign; }
    void SetHAlign(TfrxHAlign align) { m_hAlign = align; }
    TfrxVAlign VAlign() const { return m_vAlign; }
    void SetVAlign(TfrxVAlign align) { m_vAlign = align; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool wrap) { m_wordWrap = wrap; }

    TfrxStretchMode StretchMode() const { return m_stretchMode; }
    void SetStretchMode(TfrxStretchMode mode) { m_stretchMode = mode; }

    bool AllowExpressions() const { return m_allowExpressions; }
    void SetAllowExpressions(bool allow) { m_allowExpressions = allow; }
    bool AllowHTMLTags() const { return m_allowHtml; }
    void SetAllowHTMLTags(bool allow) { m_allowHtml = allow; }

    // Fill colour; clNone leaves the object transparent.
    ui::TColor Color() const { return m_color; }
    void SetColor(ui::TColor color) { m_color = color; }

    TfrxHighlight &Highlight() { return m_highlight; }
    const TfrxHighlight &Highlight() const { return m_highlight; }

    double GapX() const { return m_gapX; }
    double GapY() const { return m_gapY; }
    void SetGaps(double gapX, double gapY);

private:
    QString m_text;
    QFont m_font;
    ui::TColor m_fontColor = ui::clBlack;
    TfrxHAlign m_hAlign = haLeft;
    TfrxVAlign m_vAlign = vaTop;
    bool m_wordWrap = true;
    TfrxStretchMode m_stretchMode = smDontStretch;
    bool m_allowExpressions = true;
    bool m_allowHtml = false;
    ui::TColor m_color = clNone;
    TfrxHighlight m_highlight;
    double m_gapX;
    double m_gapY;
};

} // namespace report
