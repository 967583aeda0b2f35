#pragma once

#include "platform/ui/Graphics.h"

#include <QPalette>
#include <QString>
#include <QWidget>
#include <initializer_list>

namespace ui {

// The properties every control shares, on top of its Qt widget class. Controls are placed by
// pixel position inside their parent and are visible unless hidden, as form definitions have them.
template <class Base>
class TControl : public Base
{
public:
    explicit TControl(QWidget *parent = nullptr, const QString &name = QString()) : Base(parent)
    {
        if (!name.isEmpty())
            this->setObjectName(name);
        // A control added to a form already on screen shows with it.
        if (parent && parent->isVisible())
            this->show();
    }

    QString Name() const { return this->objectName(); }
    void SetName(const QString &name) { this->setObjectName(name); }

    void SetBounds(int left, int top, int width, int height) { this->setGeometry(left, top, width, height); }
    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    void SetLeft(int left) { this->move(left, this->y()); }
    void SetTop(int top) { this->move(this->x(), top); }
    void SetWidth(int width) { this->resize(width, this->height()); }
    void SetHeight(int height) { this->resize(this->width(), height); }

    // The control's own settings, whatever its parent's state.
    bool Enabled() const { return !this->testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool enabled) { this->setEnabled(enabled); }
    bool Visible() const { return !this->isHidden(); }
    void SetVisible(bool visible) { this->setVisible(visible); }

    // The hint shows as a tool tip while ShowHint is on.
    QString Hint() const { return m_hint; }
    void SetHint(const QString &hint)
    {
        m_hint = hint;
        this->setToolTip(m_showHint ? hint : QString());
    }
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool show)
    {
        m_showHint = show;
        this->setToolTip(show ? m_hint : QString());
    }

    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }

    bool TabStop() const { return this->focusPolicy() & Qt::TabFocus; }
    void SetTabStop(bool stop) { this->setFocusPolicy(stop ? Qt::StrongFocus : Qt::NoFocus); }

    // Background colour: filled behind the control.
    TColor Color() const { return m_color; }
    void SetColor(TColor color)
    {
        m_color = color;
        QPalette pal = this->palette();
        pal.setColor(QPalette::Window, ToQColor(color));
        pal.setColor(QPalette::Base, ToQColor(color));
        pal.setColor(QPalette::Button, ToQColor(color));
        this->setPalette(pal);
        this->setAutoFillBackground(true);
    }

    // Colour of the control's text.
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor color)
    {
        m_fontColor = color;
        QPalette pal = this->palette();
        pal.setColor(QPalette::WindowText, ToQColor(color));
        pal.setColor(QPalette::Text, ToQColor(color));
        pal.setColor(QPalette::ButtonText, ToQColor(color));
        this->setPalette(pal);
    }
    void SetFontBold(bool bold)
    {
        QFont f = this->font();
        f.setBold(bold);
        this->setFont(f);
    }

protected:
    // Records the default colour without painting a background.
    void InitColor(TColor color) { m_color = color; }

private:
    int m_tag = 0;
    QString m_hint;
    bool m_showHint = true;
    TColor m_color = clBtnFace;
    TColor m_fontColor = clWindowText;
};

// Tab order of controls of one form: focus moves through them in the order given.
inline void SetTabOrder(std::initializer_list<QWidget *> controls)
{
    QWidget *previous = nullptr;
    for (QWidget *w : controls) {
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace ui
