#pragma once

#include "platform/db/DbExport.h"
#include "platform/rtl/DateUtils.h"

#include <QString>
#include <QByteArrayView>
#include <QStringView>

namespace db {

// Date-times travel to text-typed databases (SQLite) as ISO-8601 "YYYY-MM-DD HH:MM:SS.zzz";
// the date-time 0 is "1899-12-30 00:00:00.000".
DB_API QString DateTimeToIso(rtl::TDateTime value);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM", "YYYY-MM-DD HH:MM:SS" and ".z".."zzz" fractions, with a
// blank or "T" between date and time. False for anything else.
DB_API bool TryIsoToDateTime(QStringView text, rtl::TDateTime &value);
DB_API bool TryIsoToDateTime(QByteArrayView utf8, rtl::TDateTime &value);

} // namespace db
