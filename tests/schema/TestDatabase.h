#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

// A named SQLite connection to a file, removed again when the object goes.
class TestConnection {
public:
    explicit TestConnection(const QString& path)
        : name_(QStringLiteral("test_schema_%1").arg(++counter_))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        opened_ = db.open();
    }
    ~TestConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    TestConnection(const TestConnection&) = delete;
    TestConnection& operator=(const TestConnection&) = delete;

    bool opened() const { return opened_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    // The single value of a query, or an invalid variant (and a test failure) on error.
    QVariant Scalar(const QString& sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.next()) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.value(0);
    }

    bool Exec(const QString& sql, QString* error = nullptr) const
    {
        QSqlQuery q(db());
        const bool ok = q.exec(sql);
        if (error)
            *error = q.lastError().text();
        return ok;
    }

private:
    static inline int counter_ = 0;
    QString name_;
    bool opened_ = false;
};

// Column names and declared types of a table, as "NAME TYPE", in order.
inline QStringList TableColumns(const TestConnection& c, const QString& table)
{
    QStringList columns;
    QSqlQuery q(c.db());
    if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        ADD_FAILURE() << q.lastError().text().toStdString();
    while (q.next())
        columns.append(q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString());
    return columns;
}

// The primary key's columns of a table, in key order.
inline QStringList PrimaryKey(const TestConnection& c, const QString& table)
{
    QMap<int, QString> byPosition;
    QSqlQuery q(c.db());
    q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
    while (q.next())
        if (q.value(5).toInt() > 0)
            byPosition.insert(q.value(5).toInt(), q.value(1).toString());
    return byPosition.values();
}
