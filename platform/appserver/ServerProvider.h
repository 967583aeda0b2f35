#pragma once

#include "platform/data/Params.h"
#include "platform/data/Provider.h"

#include <QString>
#include <functional>
#include <memory>

namespace db { class TADConnection; }
namespace data { class TTableWriter; }

namespace appserver {

class TReadOnlyGuard;

// A query a provider builds itself from the client's parameters.
struct TOwnQuery
{
    QString Sql;
    data::TParams Params;
};

// One named provider of the in-process server.
//
// GetRecords runs the client's command text with the client's parameters when the provider
// takes client texts and one was sent; otherwise its own query. Either runs on the server's
// read-only connection within the server's query limits (TReadOnlyGuard::Query), values bound
// to the :NAME markers, never pasted into the text.
// GetRecordsInChunks reads the same rows in chunks, calling `between` after each chunk.
// ApplyInserts writes the rows into the provider's table on the writing connection, each row
// its own committed transaction, through one table writer kept for the provider's life (its
// prepared INSERTs are reused from one apply to the next). A provider without table refuses
// applies as a whole.
class TServerProvider : public data::IProvider
{
public:
    using OwnQueryFn = std::function<TOwnQuery(const data::TParams &clientParams)>;

    struct Definition
    {
        QString Name;
        QString Table;               // empty: the provider writes nothing
        bool RunsClientText = true;  // false: the client's text is ignored
        OwnQueryFn OwnQuery;         // null: a client text is required
    };

    TServerProvider(Definition definition, TReadOnlyGuard &guard, db::TADConnection &writer);
    ~TServerProvider() override;

    const QString &Name() const { return m_def.Name; }
    const QString &Table() const { return m_def.Table; }

    data::TDataPacket GetRecords(const QString &commandText, const data::TParams &params) override;
    data::TDataPacket GetRecordsInChunks(const QString &commandText, const data::TParams &params,
                                         const std::function<void()> &between) override;
    data::TApplyResult ApplyInserts(const data::TDataPacket &rows, int maxErrors) override;

    // "El proveedor "X"", for messages.
    QString Who() const;

private:
    data::TDataPacket getRecords(const QString &commandText, const data::TParams &params,
                                 const std::function<void()> &between);

    Definition m_def;
    TReadOnlyGuard &m_guard;
    db::TADConnection &m_writer;
    std::unique_ptr<data::TTableWriter> m_tableWriter;
};

} // namespace appserver
