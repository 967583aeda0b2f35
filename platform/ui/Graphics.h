#pragma once

#include "platform/ui/UiExport.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>

namespace ui {

// A Windows colour value: $00BBGGRR for a plain colour, $800000nn for system colour nn.
using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

constexpr TColor clWindow = 0x80000005;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clHighlight = 0x8000000D;
constexpr TColor clHighlightText = 0x8000000E;
constexpr TColor clBtnFace = 0x8000000F;
constexpr TColor clBtnShadow = 0x80000010;
constexpr TColor clGrayText = 0x80000011;
constexpr TColor clBtnText = 0x80000012;
constexpr TColor clBtnHighlight = 0x80000014;
constexpr TColor clInfoText = 0x80000017;
constexpr TColor clInfoBk = 0x80000018;

constexpr TColor RGB(int r, int g, int b)
{
    return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

// System colours resolve to fixed values (those of a default Windows 10 desktop), so that
// forms look and render the same on every machine.
UI_API QColor ToQColor(TColor color);
UI_API TColor FromQColor(const QColor &color);

// Fonts by their Windows names. The family substitutions map "MS Sans Serif", "Arial",
// "Tahoma" and "Courier New" to the metric-compatible fonts of a Linux desktop; installed
// once, when the application object is created.
UI_API void InstallFontSubstitutions();
UI_API QFont MakeFont(const QString &name, int points, bool bold = false);
// A font given by its character height in pixels, as form definitions give it.
UI_API QFont MakeFontPx(const QString &name, int pixels, bool bold = false);

} // namespace ui
