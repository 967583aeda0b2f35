#pragma once

#include "platform/data/DataExport.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Params.h"
#include "platform/db/ADStatement.h"

#include <functional>

namespace data {

// Reads every remaining row of an opened statement into a packet; the columns are the
// statement's (kind, size, fixed, required). With `between`, the rows are read in pieces of a
// few milliseconds and `between` is called after each piece but the last.
DATA_API TDataPacket ReadPacket(db::TADStatement &statement, const std::function<void()> &between = {});

// Binds each :NAME of a prepared statement from the parameter of that name (letter case
// ignored), by its declared type; a parameter without value binds NULL. A marker without a
// parameter raises rtl::EDatabaseError "Parámetro 'X' no encontrado".
DATA_API void BindParams(db::TADStatement &statement, const TParams &params);

// Binds parameter `index` of a statement from a packet cell, by the column's kind.
DATA_API void BindCell(db::TADStatement &statement, int index, const TDataPacket &packet, int row, int column);

// Runs a query text with parameters and answers all its rows (what a provider's GetRecords
// does); `between` as for ReadPacket.
DATA_API TDataPacket RunQuery(db::TADConnection &connection, const QString &sql, const TParams &params,
                              const std::function<void()> &between = {});

} // namespace data
