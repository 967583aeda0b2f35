#pragma once

#include "platform/data/ADQuery.h"
#include "platform/suite/SuiteExport.h"

namespace suite {

class SDatabase;

// The suite's query: a db query whose connection is usually an SDatabase.
class SUITE_API SQuery : public data::TADQuery
{
    Q_OBJECT
public:
    explicit SQuery(QObject *owner = nullptr);
    ~SQuery() override;

    SDatabase *Database() const;
    void SetDatabase(SDatabase *database);
};

} // namespace suite
