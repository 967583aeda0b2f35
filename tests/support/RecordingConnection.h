#pragma once

// A suite connection for the dialects that cannot run here ("MSSQL", "ORA"): its driver id
// names the dialect, every statement sent on it is recorded with its values, the session
// statements of those dialects (SET ..., ALTER SESSION ...) stop at the record, and all others
// run on a real SQLite file, whose answers come back as the dialect's would. A statement that
// SQLite cannot run fails as the database would refuse it.

#include "platform/suite/Database.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

struct RecordedStatement
{
    QString Sql;           // as sent, markers as "?"
    QVariantList Values;   // in marker order
};

class RecordingDriver : public QSqlDriver
{
public:
    RecordingDriver(QString innerConnection, std::shared_ptr<QList<RecordedStatement>> log)
        : m_inner(std::move(innerConnection)), m_log(std::move(log))
    {
    }

    bool hasFeature(DriverFeature feature) const override
    {
        switch (feature) {
        case PreparedQueries:
        case PositionalPlaceholders:
        case Transactions:
        case QuerySize:
        case Unicode:
            return true;
        default:
            return false;
        }
    }
    bool open(const QString &, const QString &, const QString &, const QString &, int, const QString &) override
    {
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override { setOpen(false); }
    QSqlResult *createResult() const override;
    bool beginTransaction() override { return Inner().transaction(); }
    bool commitTransaction() override { return Inner().commit(); }
    bool rollbackTransaction() override { return Inner().rollback(); }

    QSqlDatabase Inner() const { return QSqlDatabase::database(m_inner, false); }
    QList<RecordedStatement> &Log() const { return *m_log; }

private:
    QString m_inner;
    std::shared_ptr<QList<RecordedStatement>> m_log;
};

class RecordingResult : public QSqlResult
{
public:
    explicit RecordingResult(const RecordingDriver *driver) : QSqlResult(driver), m_driver(driver) {}

protected:
    bool prepare(const QString &query) override
    {
        m_sql = query;
        setQuery(query);
        return true;
    }
    bool reset(const QString &query) override
    {
        boundValues().clear();
        return prepare(query) && exec();
    }
    bool exec() override
    {
        const QVariantList values = boundValues();
        m_driver->Log().append(RecordedStatement{m_sql, values});
        m_rows.clear();
        m_record = QSqlRecord();
        m_affected = 0;
        setAt(QSql::BeforeFirstRow);
        const QString head = m_sql.trimmed().toUpper();
        if (head.startsWith(QStringLiteral("SET ")) || head.startsWith(QStringLiteral("ALTER SESSION"))) {
            setSelect(false);
            setActive(true);
            return true;
        }
        QSqlQuery q(m_driver->Inner());
        q.setForwardOnly(true);
        if (!q.prepare(m_sql)) {
            setLastError(q.lastError());
            setActive(false);
            return false;
        }
        for (int i = 0; i < values.size(); ++i) {
            QVariant v = values[i];
            if (v.typeId() == QMetaType::QDateTime)
                v = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
            q.bindValue(i, v);
        }
        if (!q.exec()) {
            setLastError(q.lastError());
            setActive(false);
            return false;
        }
        m_record = q.record();
        while (q.next()) {
            QVariantList row;
            for (int c = 0; c < m_record.count(); ++c)
                row << q.value(c);
            m_rows << row;
        }
        m_affected = q.numRowsAffected();
        setSelect(q.isSelect());
        setActive(true);
        return true;
    }
    QVariant data(int i) override { return m_rows.value(at()).value(i); }
    bool isNull(int i) override { return m_rows.value(at()).value(i).isNull(); }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_rows.size())
            return false;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(int(m_rows.size()) - 1); }
    int size() override { return isSelect() ? int(m_rows.size()) : -1; }
    int numRowsAffected() override { return m_affected; }
    QSqlRecord record() const override { return m_record; }

private:
    const RecordingDriver *m_driver;
    QString m_sql;
    QList<QVariantList> m_rows;
    QSqlRecord m_record;
    int m_affected = 0;
};

inline QSqlResult *RecordingDriver::createResult() const
{
    return new RecordingResult(this);
}

// Turns `target` into a recording connection of dialect `driverId` over the SQLite file
// `sqliteFile`; the target must be closed. Keep this object alive while the target lives.
class RecordingConnection
{
public:
    RecordingConnection(suite::SDatabase &target, const QString &driverId, const QString &sqliteFile)
        : m_log(std::make_shared<QList<RecordedStatement>>())
    {
        m_inner.SetParams({QStringLiteral("DriverID=SQLite"), QStringLiteral("DATABASE=") + sqliteFile});
        m_inner.Open();
        target.SetParam(QStringLiteral("DriverID"), driverId);
        QSqlDatabase db = QSqlDatabase::addDatabase(new RecordingDriver(m_inner.ConnectionName(), m_log),
                                                    target.ConnectionName());
        db.open();
    }

    QList<RecordedStatement> &Log() { return *m_log; }
    QStringList Statements() const
    {
        QStringList texts;
        for (const RecordedStatement &s : *m_log)
            texts << s.Sql;
        return texts;
    }
    // The recorded statements whose text contains `part`.
    QList<RecordedStatement> Matching(const QString &part) const
    {
        QList<RecordedStatement> found;
        for (const RecordedStatement &s : *m_log)
            if (s.Sql.contains(part))
                found << s;
        return found;
    }

private:
    std::shared_ptr<QList<RecordedStatement>> m_log;
    suite::SDatabase m_inner;
};
