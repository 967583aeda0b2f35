#pragma once

#include "platform/data/PacketIO.h"
#include "platform/data/Provider.h"
#include "platform/data/TableWriter.h"
#include "platform/db/ADConnection.h"
#include "platform/db/ADStatement.h"

#include <QTemporaryDir>
#include <memory>

// A fresh SQLite file per test. NV_TEST_QT_CURSOR=1 runs the statements through QSqlQuery, the
// path that other drivers take.
struct TempDb
{
    TempDb()
    {
        conn = std::make_unique<db::TADConnection>();
        conn->SetName(QStringLiteral("DBPrueba"));
        conn->SetParams({QStringLiteral("DriverID=SQLite"), QStringLiteral("DATABASE=") + dir.filePath(QStringLiteral("t.db"))});
        if (qEnvironmentVariableIntValue("NV_TEST_QT_CURSOR") == 1)
            conn->AddParam(QStringLiteral("Cursor=Qt"));
    }
    void exec(const QString &sql) { conn->ExecSQL(sql); }
    QString scalar(const QString &sql)
    {
        db::TADStatement st(*conn);
        st.Prepare(sql);
        st.Open();
        return st.Next() ? st.AsText(0) : QString();
    }
    int count(const QString &table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }

    QTemporaryDir dir;
    std::unique_ptr<db::TADConnection> conn;
};

// A provider over one table of a real database, as the application server's providers do it.
class TableProvider : public data::IProvider
{
public:
    TableProvider(db::TADConnection &connection, const QString &table) : m_conn(connection), m_writer(connection, table) {}
    data::TDataPacket GetRecords(const QString &commandText, const data::TParams &params) override
    {
        ++getCalls;
        return data::RunQuery(m_conn, commandText, params);
    }
    // Pieces of 128 rows, whatever the clock says.
    data::TDataPacket GetRecordsInPieces(const QString &commandText, const data::TParams &params,
                                         const std::function<void()> &between) override
    {
        ++getCalls;
        return data::RunQuery(m_conn, commandText, params, {}, between, std::chrono::nanoseconds(0));
    }
    data::TApplyResult ApplyInserts(const data::TDataPacket &rows, int maxErrors) override
    {
        ++applyCalls;
        rowsSent += rows.RowCount();
        if (failWholeCall)
            throw rtl::EDatabaseError(QStringLiteral("servidor no disponible"));
        return m_writer.InsertRows(rows, maxErrors);
    }
    int getCalls = 0;
    int applyCalls = 0;
    int rowsSent = 0;
    bool failWholeCall = false;

private:
    db::TADConnection &m_conn;
    data::TTableWriter m_writer;
};
