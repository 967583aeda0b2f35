#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/UiExport.h"
#include "platform/ui/UiTypes.h"

#include <QFont>
#include <QHash>
#include <QLabel>

namespace ui {

// Static text. AutoSize (the default) fits the width and height to the caption; Transparent
// (the default) lets the parent show through. The caption is plain text.
class UI_API TLabel : public TControl<QLabel>
{
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr, const QString &name = QString());

    QString Caption() const { return text(); }
    void SetCaption(const QString &caption);
    bool AutoSize() const { return m_autoSize; }
    void SetAutoSize(bool autoSize);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool transparent);
    void SetColor(TColor color); // also makes the label opaque

signals:
    void OnClick(QObject *Sender);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void FitToCaption();
    // The size sizeHint gives for the caption, without its layouts for the other sizes.
    QSize CaptionSize() const;
    // The text's extent by caption, for the font, screen and layout width it was measured
    // with: a progress label comes back to the same few captions again and again.
    struct TTextExtents
    {
        QFont Font;
        int Dpi = 0;
        int Flags = 0;
        int Width = 0;
        QHash<QString, QSize> Sizes;
    };
    mutable TTextExtents m_extents;

    bool m_autoSize = true;
    bool m_transparent = true;
    TAlignment m_alignment = taLeftJustify;
};

} // namespace ui
