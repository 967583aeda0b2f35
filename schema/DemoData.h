#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace schema {

struct DemoOptions {
    // Where the demo user's password is read from (first line; a file its group or other users
    // may read is refused) or, when the file does not exist, written to (mode 0600). Required.
    QString passwordFile;
    // Employees of every budget scenario; 1 to MaxEmployees.
    int employeesPerScenario = 40;
    // The content depends only on this seed and the size: same options, same data.
    std::uint64_t seed = 20250101;
    QString userCode = QStringLiteral("DEMO");
    QString userType = QStringLiteral("A");

    static constexpr int MaxEmployees = 100000;
};

struct DemoCompany {
    int code = 0;
    QString name;
    double nit = 0;
};

struct DemoScenario {
    int company = 0;
    int year = 0;
    int sequence = 0;
    bool partial = false;  // holds only NM_PREPA, NM_PREIN and NM_PREEM
};

struct DemoTableCount {
    QString table;
    qint64 rows = 0;
};

struct DemoResult {
    bool ok = false;
    QString error;  // Spanish, when !ok
    QString databasePath;
    QList<DemoCompany> companies;
    QList<DemoScenario> scenarios;
    QList<DemoTableCount> tableCounts;  // every table of the schema
    QString userCode;
    QString userType;
    QString passwordFile;
    bool passwordCreated = false;  // false: the password was read from the existing file
};

// Creates a new SQLite database at path (WAL journal; the file, and so its -wal and -shm files,
// readable and writable by its owner only) with the whole schema and demo data:
// two companies, budget scenarios in all nine budget tables, countries and their political
// division, the programs and their help keys, and the demo user, whose password comes from
// options.passwordFile and is stored only as an Argon2id hash.
//
// An existing file at path is never touched: the call is refused, and so it is when a
// journal file of an earlier database lies beside it. Missing parent folders are made.
// On any failure the new database file is removed again and ok is false with a Spanish
// message; a password file created before the failure stays for the next attempt.
DemoResult GenerateDemo(const QString& path, const DemoOptions& options);

// The same demo on an empty PostgreSQL database, named by the NAME=value lines of a
// connection (DriverID=PG, SERVER, PORT, DATABASE, USER_NAME; see db::ReadAlias). The
// connection's role (the administrator: its password from libpq's password file, or peer or
// trust) becomes the owner of the tables and must be allowed to create roles. A database that
// already holds any table of the suite is refused and left untouched. The demo user logs in
// as its own login role (its code in lower case, a member of norvia_usuarios and
// norvia_lectura) with the password of options.passwordFile; GN_USUAR keeps no hash. Tables,
// roles and rows are made in one transaction: a failure leaves nothing behind (a password
// file created before it stays). databasePath is the database's server location.
DemoResult GenerateDemoOnServer(const QStringList& connectionParams, const DemoOptions& options);

}  // namespace schema
