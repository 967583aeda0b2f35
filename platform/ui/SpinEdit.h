#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"

#include <QAbstractSpinBox>

namespace ui {

// Integer box with up/down buttons whose text is free: Value reads the text as an integer,
// and text that is not one reads as MinValue. The value is brought within MinValue..MaxValue
// when SetValue is called and when focus leaves the box; while typing, any text stands.
// MinValue = MaxValue means no range.
class UI_API TSpinEdit : public TControl<QAbstractSpinBox>
{
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget *parent = nullptr, const QString &name = QString());

    int MinValue() const { return m_minValue; }
    void SetMinValue(int value) { m_minValue = value; }
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value) { m_maxValue = value; }
    int Increment() const { return m_increment; }
    void SetIncrement(int increment) { m_increment = increment; }
    // 0: no limit.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int length);

    int Value() const;
    void SetValue(int value);
    QString Text() const;
    void SetText(const QString &text);

    // The value brought within the range.
    int CheckValue(int value) const;

    void stepBy(int steps) override;

signals:
    void OnChange(QObject *Sender);

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_minValue = 0;
    int m_maxValue = 0;
    int m_increment = 1;
    int m_maxLength = 0;
};

} // namespace ui
