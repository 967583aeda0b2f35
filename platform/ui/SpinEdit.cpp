/*
 * Uses the line edit's text as the only store of the value: Value() parses it and SetValue()
 * writes a clamped number back. Stepping goes through both. OnChange follows textChanged, so
 * typing, stepping and assignments from code all emit it, but only when the text really changes.
 */
#include "platform/ui/SpinEdit.h"

#include "platform/rtl/SysUtils.h"

#include <QLineEdit>

namespace ui {

TSpinEdit::TSpinEdit(QWidget *parent, const QString &name) : TControl<QAbstractSpinBox>(parent, name)
{
    InitColor(clWindow);
    lineEdit()->setText(QStringLiteral("0"));
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { emit OnChange(this); });
}

void TSpinEdit::SetMaxLength(int length)
{
    m_maxLength = length < 0 ? 0 : length;
    // 32767 is QLineEdit's own default limit.
    lineEdit()->setMaxLength(m_maxLength == 0 ? 32767 : m_maxLength);
}

int TSpinEdit::Value() const
{
    int value = 0;
    if (!rtl::TryStrToInt(lineEdit()->text(), value))
        return m_minValue;
    return value;
}

void TSpinEdit::SetValue(int value)
{
    lineEdit()->setText(QString::number(CheckValue(value)));
}

QString TSpinEdit::Text() const { return lineEdit()->text(); }

void TSpinEdit::SetText(const QString &text) { lineEdit()->setText(text); }

int TSpinEdit::CheckValue(int value) const
{
    if (m_maxValue != m_minValue) {
        if (value < m_minValue)
            return m_minValue;
        if (value > m_maxValue)
            return m_maxValue;
    }
    return value;
}

void TSpinEdit::stepBy(int steps)
{
    // Example: with range 0..10 and increment 5, one step up from 8 gives 13, which SetValue
    // stores as 10.
    if (!isReadOnly())
        SetValue(Value() + steps * m_increment);
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const
{
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TSpinEdit::focusOutEvent(QFocusEvent *event)
{
    TControl<QAbstractSpinBox>::focusOutEvent(event);
    const int value = Value();
    // Text that is not a number reads as m_minValue, which is within a normal range, so it stays
    // as typed; in range 1..10, "25" becomes "10".
    if (CheckValue(value) != value)
        SetValue(value);
}

} // namespace ui
