#pragma once

#include "platform/data/DataExport.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace data {

// 8-bit text fields hold Windows-1252 text. A character that the code page lacks becomes '?'.
DATA_API QByteArray ToAnsi(QStringView text);
DATA_API QString FromAnsi(QByteArrayView bytes);
// The text as an 8-bit field keeps it (ToAnsi then FromAnsi), cut to size characters when size > 0.
DATA_API QString AnsiRoundTrip(QStringView text, int size = 0);

} // namespace data
