#pragma once

// What the server's guards share on SQLite: the native handle, the functions a client's
// statement may call, the server's own tables, and the bounds of one statement's run.

#include <QString>
#include <chrono>
#include <cstdint>

struct sqlite3;

namespace db { class TADConnection; }

namespace appserver::sqliterules {

// The connection's sqlite3 handle; null when it is no open SQLite connection.
sqlite3 *Native(db::TADConnection &connection);

// The core scalar, aggregate, window, date and math functions and CHR. Anything else (for
// example fts3_tokenizer, load_extension, randomblob, the json and sqlite_ functions) is refused.
// Letter case ignored.
bool KnownFunction(const char *name);

// The tables that belong to the server, not to the suite: users, sessions, failed logins.
bool ServerTable(const char *name);

QString FunctionRefusedMessage(const QString &who, const QString &function);

// While it lives, statements on the handle stop with SQLITE_INTERRUPT once `seconds` have
// passed, and no text or blob may grow past `maxBytes`. The handle's earlier bounds come back
// when it goes. One at a time per handle.
class TStatementBounds
{
public:
    TStatementBounds(sqlite3 *native, double seconds, int64_t maxBytes);
    ~TStatementBounds();
    TStatementBounds(const TStatementBounds &) = delete;
    TStatementBounds &operator=(const TStatementBounds &) = delete;

    // True once the deadline stopped a statement.
    bool Expired() const { return m_expired; }

    // SQLite's own text for a text or blob past the length bound.
    static bool IsTooBig(const QString &databaseMessage);

private:
    static int progress(void *self);

    sqlite3 *m_native;
    std::chrono::steady_clock::time_point m_deadline;
    int m_previousLength = -1;
    bool m_expired = false;
};

} // namespace appserver::sqliterules
