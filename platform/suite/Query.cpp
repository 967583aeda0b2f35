/*
 * Keeps the connection in the base query and returns it as an SDatabase, or null when it is
 * another kind.
 */
#include "platform/suite/Query.h"

#include "platform/suite/Database.h"

namespace suite {

SQuery::SQuery(QObject *owner) : data::TADQuery(owner)
{
}

SQuery::~SQuery() = default;

SDatabase *SQuery::Database() const
{
    return qobject_cast<SDatabase *>(Connection());
}

void SQuery::SetDatabase(SDatabase *database)
{
    SetConnection(database);
}

} // namespace suite
