/*
 * Paints the brush over the whole widget, then the pen as four strips along the edges. As the fill
 * covers everything, the constructor can tell Qt not to erase the background first.
 */
#include "platform/ui/Shape.h"

#include <QPainter>

namespace ui {

TShape::TShape(QWidget *parent, const QString &name) : TControl<QWidget>(parent, name)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TShape::SetBrushColor(TColor color)
{
    m_brushColor = color;
    update();
}

void TShape::SetPenColor(TColor color)
{
    m_penColor = color;
    update();
}

void TShape::SetPenWidth(int width)
{
    m_penWidth = width < 0 ? 0 : width;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(m_brushColor));
    if (m_penWidth <= 0 || width() <= 0 || height() <= 0)
        return;
    const int w = m_penWidth;
    const QColor pen = ToQColor(m_penColor);
    // The strips lie inside the bounds, so a thick pen hides the brush: height 10 with pen width 5
    // leaves none visible.
    p.fillRect(0, 0, width(), w, pen);
    p.fillRect(0, height() - w, width(), w, pen);
    p.fillRect(0, 0, w, height(), pen);
    p.fillRect(width() - w, 0, w, height(), pen);
}

} // namespace ui
