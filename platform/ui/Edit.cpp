/*
 * Offers each typed character to OnKeyPress before QLineEdit acts on it, then applies what the
 * handler left in Key. Ctrl, Alt and Meta combinations and keys without a single character go
 * straight to Qt.
 */
#include "platform/ui/Edit.h"

#include <QKeyEvent>

namespace ui {

TEdit::TEdit(QWidget *parent, const QString &name) : TControl<QLineEdit>(parent, name)
{
    InitColor(clWindow);
    connect(this, &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
}

void TEdit::SetMaxLength(int length)
{
    // Zero and negative lengths are stored as 0 and passed to Qt as 32767, its default limit.
    m_maxLength = length < 0 ? 0 : length;
    setMaxLength(m_maxLength == 0 ? 32767 : m_maxLength);
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    const bool control = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (control || typed.size() != 1) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QChar original = typed.at(0);
    const char16_t code = original.unicode();
    if (code < 32 && code != 8 && code != 13 && code != 27) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QChar key = original;
    emit OnKeyPress(this, key);
    if (key == original) {
        QLineEdit::keyPressEvent(event);
    } else if (key.unicode() == 0) {
        event->accept();
    } else if (key.unicode() == 8) {
        // backspace() and insert() edit even a read-only box, so both branches check the flag
        // themselves.
        if (!isReadOnly())
            backspace();
        event->accept();
    } else if (key.unicode() >= 32) {
        if (!isReadOnly())
            insert(QString(key));
        event->accept();
    } else {
        // Another control code edits nothing; the ignored event goes on to the parent, still
        // carrying the original key.
        event->ignore();
    }
}

} // namespace ui
