#pragma once

#include "platform/data/ChangeLog.h"
#include "platform/data/DataSet.h"
#include "platform/data/Params.h"
#include "platform/db/ADConnection.h"
#include "platform/rtl/StringList.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

namespace data {

class TTableWriter;

// A query on a database connection (the stand-in for the AnyDAC query).
//
// SQL holds the statement lines; Params follows the :NAME markers of the text (re-read when the
// text changed, keeping the values of names that stay). Open runs a query and holds all its
// rows; ExecSQL runs any other statement (RowsAffected). A statement the database refuses
// raises rtl::EDatabaseError with the database's message.
//
// Inserted rows go to UpdateTableName (by default the first table after FROM in the SQL).
// Without CachedUpdates, Post writes the row at once, its own committed transaction; a refused
// row fails the Post (see TDataSet for what a failed Post leaves). With CachedUpdates, Post
// appends the row to the change log; ApplyUpdates(maxErrors) writes the log's pending rows,
// each its own committed transaction, and returns how many failed; it raises nothing for a
// refused row. Written rows stay in the log as applied and failed rows as failed until
// CommitUpdates clears it; neither is ever sent again, so a later apply sends only rows posted
// since. ChangeCount counts every row in the log. With maxErrors >= 0 the apply stops once the
// failures exceed it; the untried rows stay pending. CancelUpdates drops the logged rows from
// the dataset (rows already written stay in the database) and clears the log.
//
// Only inserts reach the database: Edit and Post of a row that is not a pending insert are
// refused. Auto-increment fields (TAutoIncField) are left to the database unless made writable.
class DATA_API TADQuery : public TDataSet
{
    Q_OBJECT
public:
    explicit TADQuery(QObject *owner = nullptr);
    ~TADQuery() override;

    db::TADConnection *Connection() const { return m_connection; }
    void SetConnection(db::TADConnection *connection);

    rtl::TStringList &SQL() { return m_sql; }
    const rtl::TStringList &SQL() const { return m_sql; }
    // The lines joined with line breaks.
    QString SQLText() const;
    void SetSQLText(const QString &text);

    TParams &Params();
    TParam &ParamByName(const QString &name) { return Params().ParamByName(name); }

    // Checks the connection and the statement without running it.
    void Prepare();
    void ExecSQL();
    int RowsAffected() const { return m_rowsAffected; }

    bool CachedUpdates() const { return m_cachedUpdates; }
    void SetCachedUpdates(bool cached);
    QString UpdateTableName() const;
    void SetUpdateTableName(const QString &table) { m_updateTable = table; }

    int ChangeCount() const { return m_log.Count(); }
    int ApplyUpdates(int maxErrors = -1);
    void CommitUpdates();
    void CancelUpdates();
    const TChangeLog &ChangeLog() const { return m_log; }

protected:
    TDataPacket InternalOpen() override;
    void InternalClose() override;
    void InternalPost(const TDataPacket &row, bool inserting) override;
    void InternalAfterPost(int dataRow, bool inserted) override;

private:
    db::TADConnection &connection() const;
    void syncParams();
    TTableWriter &writer();

    QPointer<db::TADConnection> m_connection;
    rtl::TStringList m_sql;
    TParams m_params;
    QString m_parsedText;
    bool m_paramsParsed = false;
    int m_rowsAffected = 0;
    bool m_cachedUpdates = false;
    QString m_updateTable;
    TChangeLog m_log;
    std::unique_ptr<TTableWriter> m_writer;
    QString m_writerTable;
};

} // namespace data
