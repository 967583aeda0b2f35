#pragma once

#include "platform/suite/SuiteExport.h"

#include <QIcon>

// The small pictures of the suite's buttons, drawn in code so that they render the same on
// every desktop and headless. Each icon has a normal and a disabled (greyed) image.
namespace suite {

enum class TGlyph {
    Lupa,      // magnifying glass: lookup and search by value
    Query,     // funnel: query by example
    Primero,   // navigator: first, prior, next, last
    Anterior,
    Siguiente,
    Ultimo,
    Aceptar,   // green tick
    Cancelar,  // red cross
    Ayuda,     // question mark
    Limpiar,   // eraser
};

SUITE_API QIcon Glyph(TGlyph glyph, int size = 16);

} // namespace suite
