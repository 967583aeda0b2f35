/*
 * Fixes the button's look at construction: flat, icon only, magnifying glass glyph, 24 by 24.
 */
#include "platform/suite/VPField.h"

#include "platform/suite/Glyphs.h"

namespace suite {

TVPField::TVPField(QWidget *parent, const QString &name) : ui::TSpeedButton(parent, name)
{
    SetFlat(true);
    SetGlyph(Glyph(TGlyph::Lupa));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    SetBounds(0, 0, 24, 24);
}

TVPField::~TVPField() = default;

} // namespace suite
