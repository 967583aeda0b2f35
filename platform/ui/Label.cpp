/*
 * Shows a plain-text caption, sizes the label to it while m_autoSize is on, and turns a left click
 * into OnClick. SetCaption measures through CaptionSize, which keeps text extents in m_extents so
 * that a repeated caption is not laid out again; FitToCaption asks sizeHint instead.
 */
#include "platform/ui/Label.h"

#include <QMouseEvent>
#include <QStyle>

namespace ui {

namespace {

// Captions measured and kept per label before the list starts again.
constexpr qsizetype kExtentsKept = 4096;

} // namespace

TLabel::TLabel(QWidget *parent, const QString &name) : TControl<QLabel>(parent, name)
{
    // Markup in a caption shows as typed, and CaptionSize can take its short path, which needs
    // this format.
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(false);
}

void TLabel::SetCaption(const QString &caption)
{
    setText(caption);
    if (m_autoSize)
        resize(CaptionSize());
}

QSize TLabel::CaptionSize() const
{
    // sizeHint lays the text out three times (the preferred, the one-line and the narrowest
    // size); a label of plain text that does not wrap needs the preferred one only, and this
    // is the computation sizeHint makes for it.
    if (wordWrap() || textFormat() != Qt::PlainText || frameWidth() != 0 || buddy()
        || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable)))
        return sizeHint();
    ensurePolished();
    const QString caption = text();
    const int align = QStyle::visualAlignment(caption.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, alignment());
    int hextra = 2 * margin();
    int vextra = hextra;
    // Indent counts once per axis, margin on both sides: margin 2 and indent 5 give 9 extra pixels
    // across for left-aligned text, but 4 when centred.
    if (indent() > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += indent();
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += indent();
    }
    const QMargins margins = contentsMargins();
    // A label expands tabs; it keeps that flag beside its alignment.
    const int flags = (align & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    const int width = (minimumWidth() > 0 ? minimumWidth() : 2000) - hextra - margins.left() - margins.right();
    const QFont &f = font();
    const int dpi = logicalDpiY();
    // The kept extents hold for one set of flags, width, DPI and font, so a change in any of them
    // drops them all. DPI is compared too, as 10 points are 20 pixels at 144 DPI but about 13 at
    // 96.
    if (m_extents.Flags != flags || m_extents.Width != width || m_extents.Dpi != dpi || m_extents.Font != f
        || m_extents.Sizes.size() >= kExtentsKept) {
        m_extents.Sizes.clear();
        m_extents.Font = f;
        m_extents.Dpi = dpi;
        m_extents.Flags = flags;
        m_extents.Width = width;
    }
    auto known = m_extents.Sizes.constFind(caption);
    if (known == m_extents.Sizes.cend())
        known = m_extents.Sizes.insert(caption, fontMetrics().boundingRect(0, 0, width, 2000, flags, caption).size());
    const QSize text = *known;
    // Margins and indent are added after the lookup, so the kept sizes are of the bare text.
    return QSize(text.width() + hextra + margins.left() + margins.right(),
                 text.height() + vextra + margins.top() + margins.bottom())
        .expandedTo(minimumSize());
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

void TLabel::SetColor(TColor color)
{
    TControl<QLabel>::SetColor(color);
    // Giving a colour makes the label opaque; a label meant to stay transparent needs
    // SetTransparent(true) after this call.
    SetTransparent(false);
}

void TLabel::FitToCaption()
{
    if (m_autoSize)
        resize(sizeHint());
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt send the matching release here rather than to the parent.
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the label before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        // A handler may delete the label, so no member is touched after the signal.
        emit OnClick(this);
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace ui
