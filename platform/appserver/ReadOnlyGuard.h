#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace db { class TADConnection; }

namespace appserver {

// Keeps a connection to reading. On SQLite it installs an authorizer on every opening, so the
// engine itself refuses, at prepare time, any statement that would change the database or the
// connection: INSERT, UPDATE, DELETE, DDL, ATTACH, transactions, PRAGMA settings. Only SELECT
// (WITH ... SELECT included), functions and the PRAGMAs that describe the schema (table_info,
// index_list...) pass. The password hash column of the users table reads as NULL. On
// PostgreSQL the session's transactions are read only by default, and RunClientText puts each
// client text in a read-only transaction of its own, as the reading role norvia_lectura (the
// schema grants it SELECT only, and nothing on the users and sessions tables) with a time
// limit; the transaction is rolled back afterwards, so no setting the text made stays.
//
// CheckStatement tells a refused statement apart from other errors, in Spanish, before it
// runs: a statement that changes data, or a text holding more than one statement.
//
// The guard must outlive the connection's openings (it owns the authorizer's state).
class TReadOnlyGuard
{
public:
    explicit TReadOnlyGuard(db::TADConnection &connection);
    ~TReadOnlyGuard();
    TReadOnlyGuard(const TReadOnlyGuard &) = delete;
    TReadOnlyGuard &operator=(const TReadOnlyGuard &) = delete;

    // `sql` as it will run (":NAME" markers or "?"). Raises rtl::EDatabaseError naming `who`.
    void CheckStatement(const QString &sql, const QString &who);

    // Runs `run`, which runs a client's text on the connection, under the rules above. A
    // statement the server refuses as a write raises RefusedMessage(who).
    void RunClientText(const QString &who, const std::function<void()> &run);

    // The longest a client's text may run on PostgreSQL.
    static constexpr int kClientTextSeconds = 30;

    static QString RefusedMessage(const QString &who);

private:
    struct State;
    std::unique_ptr<State> d;
    db::TADConnection &m_connection;
};

} // namespace appserver
