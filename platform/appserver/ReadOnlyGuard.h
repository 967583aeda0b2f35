#pragma once

#include <QString>
#include <memory>

namespace db { class TADConnection; }

namespace appserver {

// Keeps a connection to reading. On SQLite it installs an authorizer on every opening, so the
// engine itself refuses, at prepare time, any statement that would change the database or the
// connection: INSERT, UPDATE, DELETE, DDL, ATTACH, transactions, PRAGMA settings. Only SELECT
// (WITH ... SELECT included), functions and the PRAGMAs that describe the schema (table_info,
// index_list...) pass. The password hash column of the users table reads as NULL. On
// PostgreSQL the session is set read only.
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

    static QString RefusedMessage(const QString &who);

private:
    struct State;
    std::unique_ptr<State> d;
    db::TADConnection &m_connection;
};

} // namespace appserver
