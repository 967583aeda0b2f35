#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"

#include <QLineEdit>

namespace ui {

// One-line text box.
// OnChange: every change of the text, typed or set by code.
// OnKeyPress: before a typed character takes effect (printable characters, #8 Backspace,
// #13 Enter, #27 Escape); the handler may replace Key or set it to #0 to swallow it.
class UI_API TEdit : public TControl<QLineEdit>
{
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent = nullptr, const QString &name = QString());

    QString Text() const { return text(); }
    void SetText(const QString &text) { setText(text); }
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }
    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);

signals:
    void OnChange(QObject *Sender);
    void OnKeyPress(QObject *Sender, QChar &Key);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    int m_maxLength = 0;
};

} // namespace ui
