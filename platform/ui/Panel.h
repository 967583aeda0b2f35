#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"
#include "platform/ui/UiTypes.h"

#include <QWidget>

namespace ui {

// Container with 3-D bevels and an optional caption drawn in its middle.
// Defaults: raised outer bevel, no inner bevel, bevel width 1, button-face colour.
class UI_API TPanel : public TControl<QWidget>
{
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr, const QString &name = QString());

    QString Caption() const { return m_caption; }
    void SetCaption(const QString &caption);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TBevelCut bevel);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TBevelCut bevel);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    TAlignment m_alignment = taCenter;
};

} // namespace ui
