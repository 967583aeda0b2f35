/*
 * Keeps a text label's size, alignment and background in step with its properties and turns a left
 * click into OnClick. Caption and auto-size changes both end in FitToCaption, which resizes only
 * while m_autoSize is set. A click takes two steps: the press is accepted here, so that Qt sends
 * the matching release to this widget, and the release emits the signal.
 */
#include "platform/ui/Label.h"

#include <QMouseEvent>

namespace ui {

TLabel::TLabel(QWidget *parent, const QString &name) : TControl<QLabel>(parent, name)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
}

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    FitToCaption();
}

void TLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    FitToCaption();
}

void TLabel::SetAlignment(TAlignment alignment)
{
    m_alignment = alignment;
    const Qt::Alignment h = alignment == taRightJustify ? Qt::AlignRight
                            : alignment == taCenter     ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
    setAlignment(h | Qt::AlignTop);
}

void TLabel::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    setAutoFillBackground(!transparent);
}

// To keep a coloured label see-through, call SetTransparent(true) after this, not before.
void TLabel::SetColor(TColor color)
{
    TControl<QLabel>::SetColor(color);
    SetTransparent(false);
}

void TLabel::FitToCaption()
{
    if (m_autoSize)
        resize(sizeHint());
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release after the pointer was dragged off the label does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit OnClick(this);
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace ui
