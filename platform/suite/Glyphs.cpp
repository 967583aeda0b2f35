/*
 * Paints each button picture with QPainter on a grid of 16 units and packs it into a QIcon. Glyph
 * calls Render once per state, Render sets up a transparent square and Draw fills it, taking its
 * coordinates in sixteenths of the size so that one set of figures serves other sizes too. Nothing
 * is kept between calls, so each call paints its images anew.
 */
#include "platform/suite/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace suite {

namespace {

// x is the left edge of the triangle in both directions and its width is h / 2. With x = 6 and h =
// 10 it spans 6 to 11, the tip at 6 when it points left and at 11 when it points right.
void DrawTriangle(QPainter &p, double x, double y, double h, bool left)
{
    QPainterPath path;
    if (left) {
        path.moveTo(x + h / 2, y);
        path.lineTo(x, y + h / 2);
        path.lineTo(x + h / 2, y + h);
    } else {
        path.moveTo(x, y);
        path.lineTo(x + h / 2, y + h / 2);
        path.lineTo(x, y + h);
    }
    path.closeSubpath();
    p.drawPath(path);
}

void Draw(QPainter &p, TGlyph glyph, int s, bool enabled)
{
    // One grid unit in pixels: 1.0 at size 16, 1.5 at size 24.
    const double u = s / 16.0;
    // Disabled pictures get the same grey for pen and brush, so just their outline shape remains.
    auto col = [enabled](int r, int g, int b) { return enabled ? QColor(r, g, b) : QColor(160, 160, 160); };
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (glyph) {
    case TGlyph::Lupa: {
        p.setPen(QPen(col(20, 40, 110), 2 * u));
        p.setBrush(col(200, 225, 255));
        p.drawEllipse(QRectF(2 * u, 2 * u, 8 * u, 8 * u));
        p.setPen(QPen(col(90, 60, 20), 3 * u, Qt::SolidLine, Qt::RoundCap));
        // The lens has its centre at (6, 6) and an outer radius of 5 with its pen, so a handle
        // starting at (9.5, 9.5) touches the rim.
        p.drawLine(QPointF(9.5 * u, 9.5 * u), QPointF(14 * u, 14 * u));
        break;
    }
    case TGlyph::Query: {
        QPainterPath path;
        path.moveTo(1.5 * u, 2 * u);
        path.lineTo(14.5 * u, 2 * u);
        path.lineTo(9.5 * u, 8 * u);
        path.lineTo(9.5 * u, 14 * u);
        path.lineTo(6.5 * u, 12 * u);
        path.lineTo(6.5 * u, 8 * u);
        path.closeSubpath();
        p.setPen(QPen(col(30, 30, 90), 1 * u));
        p.setBrush(col(250, 200, 60));
        p.drawPath(path);
        break;
    }
    case TGlyph::Primero:
    case TGlyph::Ultimo: {
        const bool left = glyph == TGlyph::Primero;
        p.setPen(Qt::NoPen);
        p.setBrush(col(20, 40, 110));
        // The two pictures mirror each other about x = 8: bar 3 to 5 and triangle 6 to 11, against
        // triangle 5 to 10 and bar 11 to 13.
        if (left) {
            p.drawRect(QRectF(3 * u, 3 * u, 2 * u, 10 * u));
            DrawTriangle(p, 6 * u, 3 * u, 10 * u, true);
        } else {
            DrawTriangle(p, 5 * u, 3 * u, 10 * u, false);
            p.drawRect(QRectF(11 * u, 3 * u, 2 * u, 10 * u));
        }
        break;
    }
    case TGlyph::Anterior:
    case TGlyph::Siguiente:
        p.setPen(Qt::NoPen);
        p.setBrush(col(20, 40, 110));
        DrawTriangle(p, 5.5 * u, 3 * u, 10 * u, glyph == TGlyph::Anterior);
        break;
    case TGlyph::Aceptar: {
        p.setPen(QPen(col(0, 140, 0), 2.5 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(2.5 * u, 8.5 * u);
        path.lineTo(6.5 * u, 12.5 * u);
        path.lineTo(13.5 * u, 3.5 * u);
        p.drawPath(path);
        break;
    }
    case TGlyph::Cancelar:
        p.setPen(QPen(col(200, 0, 0), 2.5 * u, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5 * u, 3.5 * u), QPointF(12.5 * u, 12.5 * u));
        p.drawLine(QPointF(12.5 * u, 3.5 * u), QPointF(3.5 * u, 12.5 * u));
        break;
    case TGlyph::Ayuda: {
        p.setPen(Qt::NoPen);
        p.setBrush(col(0, 90, 200));
        p.drawEllipse(QRectF(1 * u, 1 * u, 14 * u, 14 * u));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(int(11 * u));
        p.setFont(f);
        // This colour bypasses col: in the shared grey the mark would vanish on the disabled disc.
        p.setPen(enabled ? QColor(255, 255, 255) : QColor(230, 230, 230));
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case TGlyph::Limpiar: {
        p.setPen(QPen(col(120, 60, 60), 1 * u));
        p.setBrush(col(240, 150, 150));
        // Moves the origin to the centre so that the eraser turns about its middle. The transform
        // is not undone, so nothing else may be drawn with this painter afterwards.
        p.translate(8 * u, 8 * u);
        p.rotate(-40);
        p.drawRoundedRect(QRectF(-6 * u, -3 * u, 12 * u, 6 * u), 1.5 * u, 1.5 * u);
        p.setBrush(col(80, 110, 200));
        p.drawRoundedRect(QRectF(-6 * u, -3 * u, 4.5 * u, 6 * u), 1.5 * u, 1.5 * u);
        break;
    }
    }
}

QPixmap Render(TGlyph glyph, int size, bool enabled)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    Draw(p, glyph, size, enabled);
    return pm;
}

} // namespace

QIcon Glyph(TGlyph glyph, int size)
{
    QIcon icon;
    icon.addPixmap(Render(glyph, size, true), QIcon::Normal);
    icon.addPixmap(Render(glyph, size, false), QIcon::Disabled);
    return icon;
}

} // namespace suite
