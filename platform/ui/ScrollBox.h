#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"
#include "platform/ui/UiTypes.h"

#include <QScrollArea>

namespace ui {

// Scrolling container. Controls go into Client(), placed by pixel position; the scroll range
// covers them all and follows the box's size.
class UI_API TScrollBox : public TControl<QScrollArea>
{
    Q_OBJECT
public:
    explicit TScrollBox(QWidget *parent = nullptr, const QString &name = QString());

    QWidget *Client() const { return m_client; }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle style);
    // Fits the scroll range to the controls; called on resize and show.
    void UpdateScrollRange();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *m_client;
    TBorderStyle m_borderStyle = bsSingle;
};

} // namespace ui
