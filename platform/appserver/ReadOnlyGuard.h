#pragma once

#include "platform/appserver/ServerLimits.h"
#include "platform/data/DataPacket.h"
#include "platform/data/Params.h"

#include <QString>
#include <functional>
#include <memory>

namespace db { class TADConnection; }

namespace appserver {

// Keeps a connection to reading. On SQLite it installs an authorizer on every opening, so the
// engine itself refuses, at prepare time, any statement that would change the database or the
// connection: INSERT, UPDATE, DELETE, DDL, ATTACH, transactions, PRAGMA settings. Only SELECT
// (WITH ... SELECT included), the known functions (sqliterules::KnownFunction) and the PRAGMAs
// that describe the schema (table_info, index_list...) pass. The password hash column of the
// users table reads as NULL and the failed-login table cannot be read at all. On PostgreSQL
// the session's transactions are read only by default, and RunClientText puts each client
// text in a read-only transaction of its own, as the reading role norvia_lectura (the schema
// grants it SELECT only, and nothing on the server's own tables), with the time limit as its
// statement timeout; the transaction is rolled back afterwards, so no setting the text made
// stays.
//
// CheckStatement tells a refused statement apart from other errors, in Spanish, before it
// runs: a statement that changes data, calls an unknown function or reads the failed logins,
// or a text holding more than one statement.
//
// Query runs a query within the limits: on SQLite the engine stops it past the time limit and
// refuses any text or blob past the size limit; on every driver the read stops past the row
// and size limits. Each stop is a Spanish rtl::EDatabaseError naming the limit.
//
// The guard must outlive the connection's openings (it owns the authorizer's state).
class TReadOnlyGuard
{
public:
    explicit TReadOnlyGuard(db::TADConnection &connection, const TServerLimits &limits = {});
    ~TReadOnlyGuard();
    TReadOnlyGuard(const TReadOnlyGuard &) = delete;
    TReadOnlyGuard &operator=(const TReadOnlyGuard &) = delete;

    // `sql` as it will run (":NAME" markers or "?"). Raises rtl::EDatabaseError naming `who`.
    void CheckStatement(const QString &sql, const QString &who);

    // Runs `sql` with `params` bound to its :NAME markers and answers every row.
    // With `between`, the rows are read in chunks with `between` called between two chunks
    // (data::ReadPacket); the time spent in it does not count against the time limit.
    data::TDataPacket Query(const QString &sql, const data::TParams &params,
                            const std::function<void()> &between = {});

    // Runs `run`, which runs a client's text on the connection (through Query), under the
    // rules above. A statement the server refuses as a write raises RefusedMessage(who); one
    // stopped by its timeout, TimeLimitMessage.
    void RunClientText(const QString &who, const std::function<void()> &run);

    static QString RefusedMessage(const QString &who);
    static QString TimeLimitMessage(double seconds);

private:
    struct State;
    std::unique_ptr<State> d;
    db::TADConnection &m_connection;
    TServerLimits m_limits;
};

} // namespace appserver
