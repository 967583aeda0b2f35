#pragma once

#include "platform/data/DataExport.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Params.h"
#include "platform/db/ADStatement.h"

#include <chrono>
#include <functional>

namespace data {

// Bounds of one read; 0 sets none. Bytes count texts and blobs by their stored bytes and
// every other value as 8.
struct TReadLimits
{
    int64_t MaxRows = 0;
    int64_t MaxBytes = 0;
};

// How long a chunk of a read in chunks lasts unless told.
inline constexpr std::chrono::milliseconds kReadChunk{8};

// Reads every remaining row of an opened statement into a packet; the columns are the
// statement's (kind, size, fixed, required). Past a bound the read stops and raises
// rtl::EDatabaseError, in Spanish, naming the bound. With `between`, the rows are read in
// chunks of about `chunk` (the clock is read every 128 rows) and `between` is called after each
// chunk but the last; a chunk of 0 calls it every 128 rows.
DATA_API TDataPacket ReadPacket(db::TADStatement &statement, const TReadLimits &limits = {},
                                const std::function<void()> &between = {}, std::chrono::nanoseconds chunk = kReadChunk);

// Binds each :NAME of a prepared statement from the parameter of that name (letter case
// ignored), by its declared type; a parameter without value binds NULL. A marker without a
// parameter raises rtl::EDatabaseError "Parámetro 'X' no encontrado".
DATA_API void BindParams(db::TADStatement &statement, const TParams &params);

// Binds parameter `index` of a statement from a packet cell, by the column's kind.
DATA_API void BindCell(db::TADStatement &statement, int index, const TDataPacket &packet, int row, int column);

// Runs a query text with parameters and answers all its rows (what a provider's GetRecords
// does); `between` and `chunk` as for ReadPacket.
DATA_API TDataPacket RunQuery(db::TADConnection &connection, const QString &sql, const TParams &params,
                              const TReadLimits &limits = {}, const std::function<void()> &between = {},
                              std::chrono::nanoseconds chunk = kReadChunk);

// The message of a read stopped past a size of `bytes`, as "... 256 MB ...".
DATA_API QString SizeLimitMessage(int64_t bytes);

} // namespace data
