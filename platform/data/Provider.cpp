/*
 * Gives providers a default chunked fetch that makes one whole GetRecords call and ignores the
 * callback.
 */
#include "platform/data/Provider.h"

namespace data {

IProvider::~IProvider() = default;

TDataPacket IProvider::GetRecordsInChunks(const QString &commandText, const TParams &params,
                                          const std::function<void()> &)
{
    return GetRecords(commandText, params);
}

} // namespace data
