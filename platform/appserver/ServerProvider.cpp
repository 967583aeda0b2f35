/*
 * Reads go through the read-only guard and inserts through a table writer on the writing
 * connection, so the two never share a path. Both public read methods end in getRecords, which
 * chooses between the client's text and the provider's own query. The guard and the writing
 * connection are held by reference and must outlive the provider.
 */
#include "platform/appserver/ServerProvider.h"

#include "platform/appserver/ReadOnlyGuard.h"
#include "platform/data/TableWriter.h"
#include "platform/db/ADConnection.h"
#include "platform/db/SqlParams.h"
#include "platform/rtl/Exceptions.h"

namespace appserver {

TServerProvider::TServerProvider(Definition definition, TReadOnlyGuard &guard, db::TADConnection &writer)
    : m_def(std::move(definition)), m_guard(guard), m_writer(writer)
{
}

// Defined here because the header only forward-declares TTableWriter, and the unique_ptr needs the
// full type to delete it.
TServerProvider::~TServerProvider() = default;

QString TServerProvider::Who() const
{
    return QStringLiteral("El proveedor \"%1\"").arg(m_def.Name);
}

data::TDataPacket TServerProvider::GetRecords(const QString &commandText, const data::TParams &params)
{
    return getRecords(commandText, params, {});
}

data::TDataPacket TServerProvider::GetRecordsInChunks(const QString &commandText, const data::TParams &params,
                                                      const std::function<void()> &between)
{
    return getRecords(commandText, params, between);
}

data::TDataPacket TServerProvider::getRecords(const QString &commandText, const data::TParams &params,
                                              const std::function<void()> &between)
{
    // A text of blanks counts as not sent and falls through to the own query.
    if (m_def.RunsClientText && !commandText.trimmed().isEmpty()) {
        // The check sees the positional form of the text and comes before anything runs; the query
        // below receives the original text with its named markers.
        m_guard.CheckStatement(db::ParseSql(commandText).Positional, Who());
        data::TDataPacket packet;
        m_guard.RunClientText(Who(), [&] { packet = m_guard.Query(commandText, params, between); });
        return packet;
    }
    if (!m_def.OwnQuery)
        throw rtl::EDatabaseError(QStringLiteral("%1 no recibió el texto de la consulta.").arg(Who()));
    // An own query skips the two client-text steps above but still runs through the guard's Query.
    const TOwnQuery query = m_def.OwnQuery(params);
    return m_guard.Query(query.Sql, query.Params, between);
}

data::TApplyResult TServerProvider::ApplyInserts(const data::TDataPacket &rows, int maxErrors)
{
    if (m_def.Table.isEmpty())
        throw rtl::EDatabaseError(QStringLiteral("%1 no graba registros: solo atiende consultas.").arg(Who()));
    // Built at the first apply, so a provider that only reads never creates a writer.
    if (!m_tableWriter)
        m_tableWriter = std::make_unique<data::TTableWriter>(m_writer, m_def.Table);
    return m_tableWriter->InsertRows(rows, maxErrors);
}

} // namespace appserver
