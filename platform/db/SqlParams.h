#pragma once

#include "platform/db/DbExport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {

// A statement text with its ":NAME" markers found. Markers are a colon followed by a letter or
// underscore and then letters, digits or underscores; colons inside quoted literals, quoted
// identifiers and comments, and "::" casts, are no markers.
struct DB_API TParsedSql
{
    QString Positional;         // the text with every marker replaced by "?"
    QString Numbered;           // every marker replaced by "$n", n its name's place in Names from 1 (PostgreSQL)
    QStringList Names;          // distinct names, in order of first appearance, as written
    std::vector<int> Occurrence; // for each "?" of Positional, its index in Names
};

// Names compare without regard to letter case; a name's first spelling is kept.
DB_API TParsedSql ParseSql(const QString &sql);

} // namespace db
