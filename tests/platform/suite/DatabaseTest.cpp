// The suite's database connection and query classes.

#include "tests/platform/appserver/DemoDatabase.h"

#include "platform/rtl/Exceptions.h"
#include "platform/suite/Database.h"
#include "platform/suite/Query.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// A new connection already has the database and user names filled in, while password, server and
// driver stay empty until settings are loaded.
TEST(DatabaseTest, StartsWithTheSuiteDefaultsAndNoBuiltInSecrets)
{
    suite::SDatabase dbn;
    EXPECT_EQ(dbn.Param(u"DATABASE"_s), u"NORVIA"_s);
    EXPECT_EQ(dbn.Param(u"USER_NAME"_s), u"NORVIA"_s);
    EXPECT_EQ(dbn.Param(u"PASSWORD"_s), QString());
    EXPECT_EQ(dbn.Param(u"SERVER"_s), QString());
    EXPECT_EQ(dbn.DriverName(), QString());
    EXPECT_FALSE(dbn.LoginPrompt());
    EXPECT_FALSE(dbn.STransac());
    EXPECT_EQ(dbn.SIsolationLevel(), 0);
    EXPECT_FALSE(dbn.Connected());
}

TEST(DatabaseTest, LoadsSettingsOpensOnDemandAndRunsAfterConnect)
{
    DemoDatabase demo;
    const QString ini = demo.dir.filePath(u"norvia.ini"_s);
    {
        // The inner block destroys the QFile, which flushes and closes it, before LoadSettings
        // reads the same path.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The wanted section comes second and is written in lower case, as is its driver key, so
        // the lookup must ignore letter case and skip the other section's DriverID. The password
        // holds a comma and a semicolon and has to arrive whole.
        f.write(u"[Otra]\r\nDriverID=PG\r\n[dbgnlibre]\r\ndriverid=SQLite\r\nDATABASE=%1\r\nPASSWORD=s3,cr;eto\r\nSERVER=\r\n"_s
                    .arg(demo.path).toUtf8());
    }
    suite::SDatabase dbn;
    dbn.SetName(u"DBGnLibre"_s);
    // A section that is not found returns false and leaves the earlier values as they were.
    EXPECT_FALSE(dbn.LoadSettings(ini, u"NoHay"_s));
    EXPECT_EQ(dbn.Param(u"DATABASE"_s), u"NORVIA"_s);
    ASSERT_TRUE(dbn.LoadSettings(ini, u"DBGnLibre"_s));
    EXPECT_EQ(dbn.DriverName(), u"SQLite"_s);
    EXPECT_EQ(dbn.Param(u"DATABASE"_s), demo.path);
    // The section has no USER_NAME, so the default survives the load.
    EXPECT_EQ(dbn.Param(u"USER_NAME"_s), u"NORVIA"_s);
    EXPECT_EQ(dbn.Param(u"PASSWORD"_s), u"s3,cr;eto"_s);

    int connects = 0;
    dbn.AfterConnect = [&](QObject *sender) {
        ++connects;
        EXPECT_EQ(sender, &dbn);
    };
    suite::SQuery q;
    q.SetDatabase(&dbn);
    EXPECT_EQ(q.Database(), &dbn);
    q.SetSQLText(u"SELECT COD_PROG\r\nFROM GN_PROGR\r\nWHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"_s);
    q.ParamByName(u"PSTCODPROG"_s).SetAsString(u"vnmtavex"_s);
    // Nothing has opened dbn explicitly: opening the query connects it, and AfterConnect runs
    // once.
    q.Open();
    EXPECT_EQ(connects, 1);
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(u"COD_PROG"_s)->AsString().trimmed(), u"VNmTavex"_s);

    // Every statement takes effect at once.
    dbn.ExecSQL(u"UPDATE GN_EMPRE SET PAI_EMPR = 589 WHERE COD_EMPR = 2"_s);
    EXPECT_EQ(demo.Count(u"GN_EMPRE WHERE PAI_EMPR = 589"_s), 1);
}

} // namespace
