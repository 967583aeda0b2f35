#pragma once

#include "platform/rtl/RtlExport.h"

#include <QByteArray>
#include <QString>

namespace rtl {

// Single-byte text of the original platform (Windows-1252, a superset of Latin-1 for printable
// text). The five bytes the code page leaves undefined map to the same code points, as Windows
// does, so every byte sequence converts and converts back.
RTL_API QString Windows1252ToQString(const QByteArray &bytes);
// Characters the code page cannot hold become '?'.
RTL_API QByteArray QStringToWindows1252(const QString &text);

} // namespace rtl
