/*
 * Checks how the library's data module sets up its database connection: the built-in settings, the
 * configuration file that replaces them, the moment of opening and the statements that follow it.
 * Two other readings of that file, the server version and the date pattern, are covered next, and
 * a run on PostgreSQL under a role of its own closes the set. The module finds the file through
 * NORVIA_TEXTOS_INI. Connection settings must be written before a TDtmGnLibre is made, so those
 * tests make a fresh one, while version and pattern are read again at later calls.
 */
#include "GnLibreDbFixture.h"
#include "RecordingConnection.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SysUtils.h"

#include <QStandardPaths>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using support::TDtmGnLibre;

class GnLibreConnectionTest : public GnLibreDbFixture
{
protected:
    void TearDown() override
    {
        // The separators changed by the server date test belong to the whole process and would
        // otherwise reach the tests that run after it.
        rtl::ResetFormatSettings();
        GnLibreDbFixture::TearDown();
    }
};

TEST_F(GnLibreConnectionTest, BuiltInSettingsWithoutConfigurationFile)
{
    // The variable names a file that does not exist, so nothing but the built-in settings can
    // answer. It has to be set before the module is made.
    qputenv("NORVIA_TEXTOS_INI", QFile::encodeName(files.filePath(u"falta.ini"_s)));
    TDtmGnLibre fresh;
    suite::SDatabase *c = fresh.DBGnLibre;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name(), u"DBGnLibre"_s);
    EXPECT_EQ(c->DriverName(), u"MSSQL"_s);
    EXPECT_EQ(c->Param(u"DATABASE"_s), u"NORVIA"_s);
    EXPECT_EQ(c->Param(u"USER_NAME"_s), u"NORVIA"_s);
    EXPECT_TRUE(c->Param(u"SERVER"_s).isEmpty());
    EXPECT_TRUE(c->Param(u"PASSWORD"_s).isEmpty());
    EXPECT_FALSE(c->LoginPrompt());
    EXPECT_FALSE(c->STransac());
    EXPECT_EQ(c->SIsolationLevel(), 0);
    EXPECT_FALSE(c->Connected());
    // The handler is already bound while the connection is closed, so it is in place for the first
    // opening.
    EXPECT_TRUE(bool(c->AfterConnect));
    EXPECT_EQ(fresh.FindComponent(u"DBGnLibre"_s), c);
}

TEST_F(GnLibreConnectionTest, ConfigurationFileLocation)
{
    EXPECT_EQ(TDtmGnLibre::ArchivoConfiguracion(), ini);
    // Without the variable the path falls back to a fixed place under the user's configuration
    // folder.
    qunsetenv("NORVIA_TEXTOS_INI");
    EXPECT_EQ(TDtmGnLibre::ArchivoConfiguracion(),
              QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u"/norvia/version/textos.ini"_s);
}

TEST_F(GnLibreConnectionTest, InstallationSettingsComeFromTheConfigurationFile)
{
    WriteIni(u"[DBGnLibre]\nDriverID=PG\nSERVER=127.0.0.1\nPORT=1\nDATABASE=nomina\nUSER_NAME=lector\n"
             u"PASSWORD=S3creto!\n"_s);
    TDtmGnLibre fresh;
    suite::SDatabase *c = fresh.DBGnLibre;
    EXPECT_EQ(c->DriverName(), u"PG"_s);
    EXPECT_EQ(c->Param(u"SERVER"_s), u"127.0.0.1"_s);
    EXPECT_EQ(c->Param(u"DATABASE"_s), u"nomina"_s);
    EXPECT_EQ(c->Param(u"USER_NAME"_s), u"lector"_s);
    EXPECT_EQ(c->Param(u"PASSWORD"_s), u"S3creto!"_s);
    // Taking the settings over does not open anything; that is left to the explicit call below.
    EXPECT_FALSE(c->Connected());
    // Nobody listens on port 1: the opening fails without showing the password.
    try {
        c->Open();
        FAIL() << "the connection opened";
    } catch (const rtl::EDatabaseError &e) {
        EXPECT_FALSE(e.Message().contains(u"S3creto!"_s)) << e.Message().toStdString();
    }
}

TEST_F(GnLibreConnectionTest, OpensOnTheFirstStatementAndStaysOpen)
{
    EXPECT_FALSE(dtm->DBGnLibre->Connected());
    CreateCountedTable();
    // Nothing calls Open here: the draw opens the connection itself and leaves it open, and the
    // second draw goes on with it.
    EXPECT_EQ(dtm->GenerarRMT(rtl::Variant::Array({1, u"NM_PRUEB"_s, u"RMT_PRUE"_s})), 1);
    EXPECT_TRUE(dtm->DBGnLibre->Connected());
    EXPECT_EQ(dtm->GenerarRMT(rtl::Variant::Array({1, u"NM_PRUEB"_s, u"RMT_PRUE"_s})), 2);
    EXPECT_TRUE(dtm->DBGnLibre->Connected());
}

struct AfterConnectCase
{
    const char16_t *driver;
    // In the expected order; an empty list means that the driver gets no statement at all.
    QStringList statements;
};

// GoogleTest finds this overload by the argument's type and prints the driver name in place of the
// raw bytes of the struct.
void PrintTo(const AfterConnectCase &c, std::ostream *os) { *os << QString::fromUtf16(c.driver).toStdString(); }

class GnLibreAfterConnectTest : public GnLibreConnectionTest, public ::testing::WithParamInterface<AfterConnectCase>
{
};

TEST_P(GnLibreAfterConnectTest, StatementsFollowTheUpperCasedDriverName)
{
    RecordingConnection recording(*dtm->DBGnLibre, QString::fromUtf16(GetParam().driver), demo->path);
    // The handler bound to the connection, as an opening runs it.
    dtm->DBGnLibre->AfterConnect(nullptr);
    // Whole lists are compared, so a missing, extra or swapped statement fails as well as a
    // changed one.
    EXPECT_EQ(recording.Statements(), GetParam().statements);
    // The module belongs to the fixture and the recording to this function, so without the reset
    // the module would outlive the recording it works with.
    dtm.reset(); // before the recording goes
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, GnLibreAfterConnectTest,
    ::testing::Values(AfterConnectCase{u"MSSQL", {u"SET NOCOUNT OFF"_s, u"SET DATEFORMAT dmy"_s}},
                      AfterConnectCase{u"mssql", {u"SET NOCOUNT OFF"_s, u"SET DATEFORMAT dmy"_s}},
                      AfterConnectCase{u"ORA", {u"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"_s}},
                      AfterConnectCase{u"Ora", {u"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"_s}},
                      AfterConnectCase{u"PG", {}}, AfterConnectCase{u"ASA", {}}),
    [](const auto &info) {
        // The suffix tells apart names that differ only in letter case: MSSQL becomes MSSQL_upper
        // and mssql becomes mssql_mixed.
        QString name = QString::fromUtf16(info.param.driver);
        return (name + (name == name.toUpper() ? u"_upper"_s : u"_mixed"_s)).toStdString();
    });

struct VersionCase
{
    const char *name;
    const char16_t *ini;   // nullptr: no file
    // The number expected from VersionMSSQL, which is 65 whenever the file gives no whole number.
    int16_t version;
};

void PrintTo(const VersionCase &c, std::ostream *os) { *os << c.name; }

class GnLibreVersionTest : public GnLibreConnectionTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(GnLibreVersionTest, ReadsTheServerVersion)
{
    if (GetParam().ini)
        WriteIni(QString::fromUtf16(GetParam().ini));
    else
        QFile::remove(ini);
    // The fixture's module existed before the file was written, so the result also depends on the
    // file being read at the call.
    EXPECT_EQ(dtm->VersionMSSQL(), GetParam().version);
}

// Section and key are found in either letter case. A text, a fraction, an empty value, a missing
// key and a missing file all end at the same 65 and raise nothing.
INSTANTIATE_TEST_SUITE_P(
    Files, GnLibreVersionTest,
    ::testing::Values(VersionCase{"Eighty", u"[VERSION]\nMSSQL=80\n", 80},
                      VersionCase{"LetterCaseOfNames", u"[version]\nmssql=90\n", 90},
                      VersionCase{"NotANumber", u"[VERSION]\nMSSQL=abc\n", 65},
                      VersionCase{"NotAWholeNumber", u"[VERSION]\nMSSQL=8.5\n", 65},
                      VersionCase{"EmptyValue", u"[VERSION]\nMSSQL=\n", 65},
                      VersionCase{"NoKey", u"[VERSION]\nORA=9\n", 65},
                      VersionCase{"NoFile", nullptr, 65}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(GnLibreConnectionTest, VersionIsReadAfreshAtEveryCall)
{
    WriteIni(u"[VERSION]\nMSSQL=80\n"_s);
    EXPECT_EQ(dtm->VersionMSSQL(), 80);
    WriteIni(u"[VERSION]\nMSSQL=100\n"_s);
    EXPECT_EQ(dtm->VersionMSSQL(), 100);
}

TEST_F(GnLibreConnectionTest, ServerDateFollowsTheConfiguredPattern)
{
    WriteIni(u"[FormatoFechaServidor]\nFormato=yyyy-mm-dd\n"_s);
    EXPECT_EQ(dtm->FechaServidor(rtl::EncodeDate(2020, 12, 31)), u"2020-12-31"_s);

    WriteIni(u"[FormatoFechaServidor]\nFormato=dd/mm/yyyy hh:nn\n"_s);
    const rtl::TDateTime when = rtl::EncodeDate(2021, 3, 5) + rtl::EncodeTime(14, 7, 0, 0);
    // In the pattern mm stands for the month and nn for the minutes, so 5 March 2021 at 14:07
    // gives 05/03/2021 14:07.
    EXPECT_EQ(dtm->FechaServidor(when), u"05/03/2021 14:07"_s);
    // The pattern's separators are the process-wide settings'.
    rtl::FormatSettings().DateSeparator = u'-';
    rtl::FormatSettings().TimeSeparator = u'.';
    // The file still holds slashes and a colon; only the settings changed, and the same moment now
    // gives 05-03-2021 14.07.
    EXPECT_EQ(dtm->FechaServidor(when), u"05-03-2021 14.07"_s);
}

TEST_F(GnLibreConnectionTest, ServerDateWithoutPatternRaises)
{
    // An empty value, a section without the key and an empty file must all raise the same error;
    // no default pattern steps in.
    for (const QString &text : {u"[FormatoFechaServidor]\nFormato=\n"_s, u"[FormatoFechaServidor]\n"_s, u""_s}) {
        WriteIni(text);
        try {
            dtm->FechaServidor(rtl::EncodeDate(2020, 1, 1));
            // ADD_FAILURE does not leave the function as FAIL would, so the remaining texts are
            // still tried.
            ADD_FAILURE() << "no error for " << text.toStdString();
        } catch (const rtl::Exception &e) {
            EXPECT_EQ(e.Message(), u"No se ha configurado un formato para fecha de servidor"_s);
        }
    }
}

} // namespace

namespace {

// On PostgreSQL the library connection logs in as a suite user's own role, its password in
// libpq's password file and none in the configuration file.
class GnLibreConnectionPgOnlyTest : public GnLibreConnectionTest
{
protected:
    void SetUp() override
    {
        NV_ONLY_ON_PG();
        GnLibreConnectionTest::SetUp();
        // Roles belong to the whole server and not to one database, so the process id keeps runs
        // side by side from sharing one. The DROP below clears a role left behind under the same
        // id.
        role = u"nv_libre_%1"_s.arg(::getpid());
        ASSERT_TRUE(testdb::AdminExec(u"DROP ROLE IF EXISTS %1; CREATE ROLE %1 LOGIN PASSWORD 'Clave-Libre-9' "
                                      u"IN ROLE norvia_usuarios"_s.arg(role)));
        const QString pgpass = files.filePath(u"pgpass"_s);
        QFile file(pgpass);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The star lets the entry serve whatever database the settings name; host, port and user
        // must match those written to the configuration file below.
        file.write(u"127.0.0.1:%1:*:%2:Clave-Libre-9\n"_s.arg(testdb::Cluster().Port).arg(role).toUtf8());
        file.close();
        // libpq ignores a password file that group or others can read, so the rights are cut down
        // to the owner's.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        qputenv("PGPASSFILE", QFile::encodeName(pgpass));
        WriteIni(u"[DBGnLibre]\nDriverID=PG\nSERVER=127.0.0.1\nPORT=%1\nDATABASE=%2\nUSER_NAME=%3\n"_s
                     .arg(testdb::Cluster().Port)
                     .arg(demo->database.Name(), role));
    }
    void TearDown() override
    {
        qunsetenv("PGPASSFILE");
        GnLibreConnectionTest::TearDown();
        // GoogleTest runs TearDown even when SetUp stopped early, and the role name may then still
        // be empty.
        if (!role.isEmpty())
            testdb::AdminExec(u"DROP ROLE IF EXISTS %1"_s.arg(role));
    }
    QString role;
};

TEST_F(GnLibreConnectionPgOnlyTest, ASuiteUsersRoleDrawsCountersAndWritesFlagsWithoutAPasswordSetting)
{
    // A module of its own is needed because the fixture's was made before these settings were
    // written.
    TDtmGnLibre own;
    EXPECT_TRUE(own.DBGnLibre->Param(u"PASSWORD"_s).isEmpty());
    EXPECT_EQ(own.GenerarRMT(rtl::Variant::Array({1, u"GN_DLOGF"_s, u"RMT_FLAG"_s})), 1);
    EXPECT_EQ(own.GenerarRMT(rtl::Variant::Array({1, u"GN_DLOGF"_s, u"RMT_FLAG"_s})), 2);
    own.gStCodProg = u"VNmTavex"_s;   // the test program's own name is longer than COD_PROG
    own.gSmCodigoEmpresa = 1;
    own.InicBanderas(files.filePath(u"banderas.txt"_s), caller.get(), u"demo"_s, 45001);
    own.GenerarBandera(u"Año nuevo"_s);
    own.CerrarBanderas(0, 0);
    // The two draws above used up 1 and 2 without writing a row, so the flag's own draw gives 3.
    EXPECT_EQ(demo->Scalar(u"SELECT TXT_FLAG FROM GN_DLOGF WHERE RMT_FLAG = 3"_s), u"Año nuevo"_s);
    // The role reads and writes what the library needs, and nothing of the server's own tables.
    EXPECT_THROW(own.DBGnLibre->ExecSQL(u"SELECT COUNT(*) FROM GN_USUAR"_s), rtl::EDatabaseError);
    EXPECT_THROW(own.DBGnLibre->ExecSQL(u"DELETE FROM NM_PREIN"_s), rtl::EDatabaseError);
}

} // namespace
