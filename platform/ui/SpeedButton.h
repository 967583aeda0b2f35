#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"

#include <QIcon>
#include <QToolButton>

namespace ui {

// Small button that takes no focus, flat unless told otherwise, usually showing a glyph.
class UI_API TSpeedButton : public TControl<QToolButton>
{
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget *parent = nullptr, const QString &name = QString());

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    bool Flat() const { return autoRaise(); }
    void SetFlat(bool flat) { setAutoRaise(flat); }
    void SetGlyph(const QIcon &glyph) { setIcon(glyph); }

    // Fires OnClick. Errors reach the caller; clicks by the user go through ui::Guard.
    void Click() { emit OnClick(this); }

signals:
    void OnClick(QObject *Sender);
};

} // namespace ui
