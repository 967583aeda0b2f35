#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"

#include <QWidget>

namespace ui {

// A rectangle filling its bounds with the brush colour, outlined by the pen (PenWidth 0: no
// outline). Defaults: white brush, black pen of width 1. Progress bars are shapes whose width
// changes.
class UI_API TShape : public TControl<QWidget>
{
    Q_OBJECT
public:
    explicit TShape(QWidget *parent = nullptr, const QString &name = QString());

    TColor BrushColor() const { return m_brushColor; }
    void SetBrushColor(TColor color);
    TColor PenColor() const { return m_penColor; }
    void SetPenColor(TColor color);
    int PenWidth() const { return m_penWidth; }
    void SetPenWidth(int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TColor m_brushColor = clWhite;
    TColor m_penColor = clBlack;
    int m_penWidth = 1;
};

} // namespace ui
