/*
 * Translates Windows colour values to and from QColor and builds fonts under their Windows names.
 * System colours come from a fixed table, not from the desktop's palette.
 */
#include "platform/ui/Graphics.h"

namespace ui {

namespace {

QColor SystemColor(int index)
{
    switch (index) {
    case 0x05: return QColor(255, 255, 255);  // window
    case 0x08: return QColor(0, 0, 0);        // window text
    case 0x0D: return QColor(0, 120, 215);    // highlight
    case 0x0E: return QColor(255, 255, 255);  // highlight text
    case 0x0F: return QColor(240, 240, 240);  // button face
    case 0x10: return QColor(160, 160, 160);  // button shadow
    case 0x11: return QColor(109, 109, 109);  // grey text
    case 0x12: return QColor(0, 0, 0);        // button text
    case 0x14: return QColor(255, 255, 255);  // button highlight
    case 0x17: return QColor(0, 0, 0);        // info text
    case 0x18: return QColor(255, 255, 225);  // info background
    // An index not listed gets the button-face grey.
    default: return QColor(240, 240, 240);
    }
}

} // namespace

QColor ToQColor(TColor color)
{
    // A top byte of 0x80 marks a system colour whose index is the low byte: clBtnFace, 0x8000000F,
    // gives index 0x0F and so (240, 240, 240).
    if ((color & 0xFF000000u) == 0x80000000u)
        return SystemColor(int(color & 0xFFu));
    // Red sits in the low byte: clMaroon, 0x000080, becomes red 128, green 0, blue 0.
    return QColor(int(color & 0xFFu), int((color >> 8) & 0xFFu), int((color >> 16) & 0xFFu));
}

// Gives a plain colour, without alpha: clBtnFace converted to QColor and back is 0xF0F0F0, no
// longer a system colour.
TColor FromQColor(const QColor &color)
{
    return RGB(color.red(), color.green(), color.blue());
}

void InstallFontSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Qt tries these in order when the requested family is not installed.
    const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), sans);
    QFont::insertSubstitutions(QStringLiteral("Arial"), sans);
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), sans);
    QFont::insertSubstitutions(QStringLiteral("Courier New"),
                               {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")});
}

QFont MakeFont(const QString &name, int points, bool bold)
{
    QFont font(name);
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

QFont MakeFontPx(const QString &name, int pixels, bool bold)
{
    QFont font(name);
    // A pixel size does not vary with the screen's DPI, unlike the points MakeFont takes.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace ui
