/*
 * Paints a panel as nested bevels with a caption in the space they leave. The property setters
 * store the value and call update(), so several changes in a row can share one later repaint.
 * paintEvent passes the same rectangle through the outer bevel and then the inner one; each
 * shrinks it, so the order of the calls decides the nesting and the remainder is the caption's
 * area.
 */
#include "platform/ui/Panel.h"

#include <QPainter>

namespace ui {

namespace {

// One bevel of the given width, drawn inside rect, which shrinks by it.
void DrawBevel(QPainter &p, QRect &rect, TBevelCut cut, int width)
{
    if (cut == bvNone)
        return;
    const QColor light = ToQColor(clBtnHighlight);
    const QColor dark = ToQColor(clBtnShadow);
    const QColor topLeft = cut == bvRaised ? light : dark;
    const QColor bottomRight = cut == bvRaised ? dark : light;
    // Each pass draws a one-pixel frame and moves inward; a width of 0 or less draws nothing.
    // Example: one bevel of width 2 on a 100x40 panel leaves 96x36, starting at (2, 2).
    for (int i = 0; i < width; ++i) {
        p.setPen(topLeft);
        p.drawLine(rect.topLeft(), rect.topRight());
        p.drawLine(rect.topLeft(), rect.bottomLeft());
        // Drawn second, so this colour wins the two corners shared with the top and left lines.
        p.setPen(bottomRight);
        p.drawLine(rect.bottomLeft(), rect.bottomRight());
        p.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
}

} // namespace

TPanel::TPanel(QWidget *parent, const QString &name) : TControl<QWidget>(parent, name)
{
    SetColor(clBtnFace);
}

void TPanel::SetCaption(const QString &caption)
{
    m_caption = caption;
    update();
}

void TPanel::SetBevelInner(TBevelCut bevel)
{
    m_bevelInner = bevel;
    update();
}

void TPanel::SetBevelOuter(TBevelCut bevel)
{
    m_bevelOuter = bevel;
    update();
}

void TPanel::SetBevelWidth(int width)
{
    m_bevelWidth = width;
    update();
}

void TPanel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    update();
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QRect r = rect();
    DrawBevel(p, r, m_bevelOuter, m_bevelWidth);
    DrawBevel(p, r, m_bevelInner, m_bevelWidth);
    if (m_caption.isEmpty())
        return;
    Qt::Alignment align = Qt::AlignVCenter;
    align |= m_alignment == taLeftJustify ? Qt::AlignLeft : m_alignment == taRightJustify ? Qt::AlignRight : Qt::AlignHCenter;
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(r, int(align) | Qt::TextSingleLine, m_caption);
}

} // namespace ui
