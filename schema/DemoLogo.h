#pragma once

#include <QByteArray>

namespace schema::demo {

// A 120 x 60 pixel, 24-bit BMP logo in the given colour (0..255 each): a field with a
// darker band and border and a light diamond.
QByteArray MakeLogo(int red, int green, int blue);

}  // namespace schema::demo
