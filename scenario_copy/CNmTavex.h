#pragma once

#include <QString>

namespace tavex {

// Splits the session's parameter string into a new suite::gSlParams: items separated by blanks,
// a double-quoted group is one item. Items that begin with AND (any letter case) are conditions:
// they leave the list and S ends holding the first of them, or the empty text.
void SepararParametros(QString &S);

} // namespace tavex
