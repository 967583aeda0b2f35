#pragma once

#include "platform/ui/Graphics.h"

#include <QFont>
#include <QString>
#include <cstdint>

namespace report {

// Every position and size of a layout is in millimetres.

// No colour: the object is not filled.
constexpr ui::TColor clNone = 0x1FFFFFFF;

enum TfrxBandType : uint8_t {
    btPageHeader,   // top of every page
    btMasterData,   // once for every row of its dataset link
    btPageFooter,   // bottom of every page
};

enum TfrxHAlign : uint8_t { haLeft, haRight, haCenter, haBlock };
enum TfrxVAlign : uint8_t { vaTop, vaBottom, vaCenter };

// How an object's height follows its content. smActualHeight: the height the text needs
// (never less than the designed height); smMaxHeight: down to the bottom of its band.
enum TfrxStretchMode : uint8_t { smDontStretch, smActualHeight, smMaxHeight };

// How an object moves when objects above it (overlapping it horizontally) grow.
// smAlways: by as much as they grew; smWhenOverlapped: only as far as needed to stay below them.
enum TfrxShiftMode : uint8_t { smDontShift, smAlways, smWhenOverlapped };

enum TPrinterOrientation : uint8_t { poPortrait, poLandscape };

constexpr double MmPerInch = 25.4;

} // namespace report
