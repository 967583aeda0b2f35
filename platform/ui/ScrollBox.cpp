#include "platform/ui/ScrollBox.h"

namespace ui {

TScrollBox::TScrollBox(QWidget *parent, const QString &name)
    : TControl<QScrollArea>(parent, name), m_client(new QWidget)
{
    m_client->setObjectName(QStringLiteral("client"));
    setWidget(m_client);
    setWidgetResizable(false);
    SetBorderStyle(bsSingle);
    // A container is no tab stop: Tab goes from the control before it to the first one in it.
    setFocusPolicy(Qt::NoFocus);
}

void TScrollBox::SetBorderStyle(TBorderStyle style)
{
    m_borderStyle = style;
    setFrameShape(style == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
}

void TScrollBox::UpdateScrollRange()
{
    const QRect used = m_client->childrenRect();
    const QSize view = viewport()->size();
    // QRect::right() is x + width - 1, hence the + 1: a child at x 10 of width 50 needs 60. The
    // viewport size is the lower bound; hidden children are not counted.
    m_client->resize(qMax(view.width(), used.right() + 1), qMax(view.height(), used.bottom() + 1));
}

void TScrollBox::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void TScrollBox::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    UpdateScrollRange();
}

} // namespace ui
