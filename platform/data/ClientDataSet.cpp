/*
 * Keeps rows in memory, filled from a packet handed in or from a provider, and sends inserted rows
 * back through that provider. Packets handed in pass through openOn, which parks them for
 * InternalOpen to take; with none parked, InternalOpen asks the provider. The source is remembered
 * in m_fromProvider, which decides whether rows already present may be edited. Each posted insert
 * enters the change log, from which ApplyUpdates takes the pending ones.
 */
#include "platform/data/ClientDataSet.h"

#include "platform/data/XmlPacket.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>

namespace data {

TClientDataSet::TClientDataSet(QObject *owner) : TDataSet(owner) {}

TClientDataSet::~TClientDataSet() = default;

// Open takes no argument, so the packet travels in a member. If opening fails it must be dropped,
// or the next plain Open would load it instead of asking the provider.
void TClientDataSet::openOn(TDataPacket packet)
{
    m_pending = std::move(packet);
    m_hasPending = true;
    try {
        Open();
    } catch (...) {
        m_hasPending = false;
        m_pending = TDataPacket();
        throw;
    }
}

TDataPacket TClientDataSet::InternalOpen()
{
    // Log entries point at row numbers of the previous data, so they must not survive into the new
    // rows.
    m_log.Clear();
    if (m_hasPending) {
        // Cleared at once so that a packet serves a single open.
        m_hasPending = false;
        m_fromProvider = false;
        TDataPacket p = std::move(m_pending);
        m_pending = TDataPacket();
        return p;
    }
    TDataPacket p = DoGetRecords(m_commandText, m_params);
    m_fromProvider = true;
    return p;
}

void TClientDataSet::InternalClose()
{
    m_log.Clear();
    m_fromProvider = false;
}

TDataPacket TClientDataSet::DoGetRecords(const QString &commandText, const TParams &params)
{
    IProvider *p = ResolveProvider();
    if (!p)
        DatabaseError(QStringLiteral("Falta el proveedor de datos o el paquete de datos"));
    // m_between is set only while OpenInChunks runs; a plain Open takes the unchunked call.
    return m_between ? p->GetRecordsInChunks(commandText, params, m_between) : p->GetRecords(commandText, params);
}

void TClientDataSet::OpenInChunks(std::function<void()> between)
{
    m_between = std::move(between);
    try {
        Open();
    } catch (...) {
        m_between = nullptr;
        throw;
    }
    // Reset on success as well as on failure, so that a later plain Open does not call a callback
    // whose captures may be gone.
    m_between = nullptr;
}

TApplyResult TClientDataSet::DoApplyInserts(const TDataPacket &rows, int maxErrors)
{
    IProvider *p = ResolveProvider();
    if (!p)
        DatabaseError(QStringLiteral("Falta el proveedor de datos"));
    return p->ApplyInserts(rows, maxErrors);
}

void TClientDataSet::CreateDataSet()
{
    Close();
    std::vector<TFieldDef> cols;
    // Explicit field definitions win; the existing field objects are used only when there are
    // none. The packet made from them has columns but no rows.
    if (m_fieldDefs.Count() > 0) {
        cols = m_fieldDefs.List();
    } else {
        for (TField *f : FieldList())
            cols.push_back(f->Definition());
    }
    if (cols.empty())
        DatabaseError(QStringLiteral("No hay definiciones de campos para crear el conjunto de datos"));
    openOn(TDataPacket(cols));
}

void TClientDataSet::EmptyDataSet()
{
    CheckActive();
    EmptyRows();
    m_log.Clear();
}

void TClientDataSet::SetXMLData(const QString &xml)
{
    // Closing comes before parsing, so if the text cannot be parsed the dataset is left closed and
    // the former rows are not kept.
    Close();
    openOn(ParseXmlPacket(xml));
}

QString TClientDataSet::XMLData() const
{
    CheckActive();
    return WriteXmlPacket(RowsPacket());
}

void TClientDataSet::SetData(const TDataPacket &packet)
{
    Close();
    openOn(packet);
}

void TClientDataSet::InternalPost(const TDataPacket &row, bool inserting)
{
    // Rows loaded from a packet may be edited freely. For rows from a provider, only an insert
    // still pending passes the loop below; one that has failed is refused like a row that was
    // read.
    if (inserting || !m_fromProvider)
        return;
    const int current = CurrentDataRow();
    for (const TChangeLog::Entry &e : m_log.Entries())
        if (e.DataRow == current && e.RowState == TChangeLog::State::Pending)
            return;
    DatabaseError(QStringLiteral("Solo se pueden enviar filas nuevas; la modificación de filas leídas no está disponible"));
}

void TClientDataSet::InternalAfterPost(int dataRow, bool inserted)
{
    // Editing a pending insert needs no second entry: the log keeps only the row number, and the
    // values are copied when the apply runs.
    if (inserted)
        m_log.AddInsert(dataRow);
}

int TClientDataSet::ApplyUpdates(int maxErrors)
{
    CheckActive();
    CheckBrowseMode();
    std::vector<size_t> sent;
    std::vector<int> rows;
    // `sent` identifies the log entries whose outcome is recorded later, and `rows` the data rows
    // to copy into the packet.
    m_log.TakePending(sent, rows);
    if (rows.empty())
        return 0;
    const TDataPacket packet = RowsPacket(rows);
    TApplyResult result;
    try {
        result = DoApplyInserts(packet, maxErrors);
    } catch (const rtl::Exception &e) {
        // If the call itself raises, it is unknown which rows were written. The whole batch is
        // marked failed so that a later apply does not insert any of them twice.
        m_log.MarkFailed(sent, e.Message());
        throw;
    } catch (...) {
        m_log.MarkFailed(sent, QString());
        throw;
    }
    m_log.RecordApply(sent, result);
    // Written rows are merged into the data.
    m_log.RemoveIn(TChangeLog::State::Applied);
    const int failures = result.Failed();
    if (failures == 0)
        return 0;
    // With a handler, each error is passed to it and the number of failures is returned. Without
    // one, the first error's message is raised, even though other rows of the batch may have been
    // written.
    if (OnReconcileError) {
        for (const TApplyError &e : result.Errors)
            OnReconcileError(this, e);
        return failures;
    }
    QString message = result.Errors.front().Message;
    if (message.trimmed().isEmpty())
        message = QStringLiteral("%1: el proveedor rechazó %2 filas").arg(displayName()).arg(failures);
    throw rtl::EDatabaseError(message);
}

void TClientDataSet::CancelUpdates()
{
    CheckActive();
    Cancel();
    // The row numbers are copied before the log is cleared. Failed inserts are removed along with
    // pending ones; rows written by an earlier apply have left the log and stay.
    std::vector<int> rows;
    for (const TChangeLog::Entry &e : m_log.Entries())
        rows.push_back(e.DataRow);
    m_log.Clear();
    RemoveRows(rows);
}

// Forgets the log but keeps the rows, so inserts still pending become ordinary data and are not
// sent by a later apply.
void TClientDataSet::MergeChangeLog()
{
    m_log.Clear();
}

} // namespace data
