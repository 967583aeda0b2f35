/*
 * Exercises three services of the data module: record counters, the flag journal and the search
 * for free file names. A draw takes the larger of the maximum stored in GN_CORMT and the counted
 * column's own maximum, adds one and stores the result; the journal numbers its rows with such
 * draws and writes each text to a file as well. The fixtures build on each other, the first making
 * the counted table and the next starting a log with flag rows already present. The file name
 * tests work in the temporary folder with read-only files and with locks held by a second process.
 */
#include "GnLibreDbFixture.h"

#include "platform/data/ADQuery.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"
#include "platform/suite/Query.h"

#include <QDir>
#include <QPointer>
#include <QRegularExpression>

#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using support::TDtmGnLibre;

// Builds the array that GenerarRMT takes, in the order company, table, column. The company is a
// Variant so that tests can also pass a text or a number beyond 16 bits.
rtl::Variant key(const rtl::Variant &company, const QString &table = u"NM_PRUEB"_s,
                 const QString &column = u"RMT_PRUE"_s)
{
    return rtl::Variant::Array({company, table, column});
}

// The marker keeps a file that cannot be opened apart from an empty one when contents are
// compared.
QByteArray readAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Leaves an empty file, emptying one that exists. With readOnly nobody may write to it, which
// ArchivoenUso reports as in use. A failed ASSERT ends only this helper and not the test that
// called it.
void touch(const QString &name, bool readOnly = false)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.close();
    if (readOnly) {
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    }
}

// Another process that holds the file with a lock until this object goes.
class Holder
{
public:
    // Linux keeps these two kinds of lock apart on local files, so a check that notices one can
    // miss the other.
    enum Kind { Flock, Fcntl };
    // The lock is taken in a child process because fcntl locks do not conflict within one process:
    // taken here, it would go unnoticed by the code under test.
    Holder(const QString &fileName, Kind kind)
    {
        const QByteArray path = QFile::encodeName(fileName);
        // The child sends one byte through ready once it has the lock. Nothing is ever written to
        // release; closing it tells the child to end.
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            return;
        m_pid = ::fork();
        // The child first closes the ends it does not use. If it kept the write end of release,
        // its own read below would never see the pipe end.
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.constData(), O_RDWR);
            if (fd < 0)
                ::_exit(1);
            if (kind == Flock) {
                if (::flock(fd, LOCK_EX) != 0)
                    ::_exit(2);
            } else {
                // Start and length stay zero, which for fcntl means the whole file, however long
                // it grows.
                struct flock lock {};
                lock.l_type = F_WRLCK;
                lock.l_whence = SEEK_SET;
                if (::fcntl(fd, F_SETLKW, &lock) != 0)
                    ::_exit(3);
            }
            char c = 'r';
            if (::write(ready[1], &c, 1) != 1)
                ::_exit(4);
            // The read returns 0 once the parent has closed its end, also when the parent simply
            // dies. The child's exit then drops the lock.
            while (::read(release[0], &c, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char c = 0;
        // Blocks until the child reports its lock or ends. A child that fails closes the pipe by
        // exiting, the read gives 0 and Holding() stays false; a failed fork ends the same way.
        m_holding = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~Holder()
    {
        // The pipe must be closed before the wait, or the child would never end and waitpid would
        // block for good. Once the wait is over the lock is gone, and tests may count on a free
        // file.
        if (m_release >= 0)
            ::close(m_release);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    bool Holding() const { return m_holding; }

private:
    // The starting values let the destructor skip what was never obtained; a waitpid on -1 would
    // wait for any child of the process.
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_holding = false;
};

class GnLibreCountersTest : public GnLibreDbFixture
{
protected:
    void SetUp() override
    {
        GnLibreDbFixture::SetUp();
        CreateCountedTable();
    }
    QString Stored(int company = 1, const QString &table = u"NM_PRUEB"_s) const
    {
        // An empty value comes back as the text NULL, so it cannot be mistaken for a number or an
        // empty result.
        return demo->Scalar(u"SELECT COALESCE(CAST(RMT_MAXI AS TEXT), 'NULL') FROM GN_CORMT "
                            u"WHERE COD_EMPR = :E AND NOM_TABL = :T"_s,
                            {company, table});
    }
    // An empty name gives the temporary folder itself, without a slash at the end.
    QString Path(const QString &name) const { return files.filePath(name); }
};

// --- Record counter ------------------------------------------------------------------------------

struct CounterCase
{
    const char *name;
    const char16_t *stored;   // RMT_MAXI of company 1 ("NULL" for an empty value); nullptr: no row
    int columnMax;            // highest RMT_PRUE of company 1; 0: no rows
    int expected;
};

void PrintTo(const CounterCase &c, std::ostream *os) { *os << c.name; }

class GnLibreCounterCaseTest : public GnLibreCountersTest, public ::testing::WithParamInterface<CounterCase>
{
};

TEST_P(GnLibreCounterCaseTest, DrawsAboveTheStoredAndTheColumnsMaximum)
{
    const CounterCase &c = GetParam();
    if (c.stored)
        demo->Exec(u"INSERT INTO GN_CORMT VALUES (1, 'NM_PRUEB', %1)"_s.arg(QString::fromUtf16(c.stored)));
    // The lower row makes sure that the maximum is taken: with 25 the column holds 3 and 25, and
    // the draw must give 26.
    if (c.columnMax > 0)
        demo->Exec(u"INSERT INTO NM_PRUEB VALUES (1, 3), (1, :M)"_s, {c.columnMax});
    // Other companies count for nothing.
    demo->Exec(u"INSERT INTO NM_PRUEB VALUES (2, 500)"_s);
    demo->Exec(u"INSERT INTO GN_CORMT VALUES (2, 'NM_PRUEB', 900)"_s);
    EXPECT_EQ(dtm->GenerarRMT(key(1)), c.expected);
    EXPECT_EQ(Stored(), QString::number(c.expected));
    // One row in both situations: the first draw inserts it and a draw on an existing row updates
    // it.
    EXPECT_EQ(demo->Count(u"GN_CORMT WHERE COD_EMPR = 1"_s), 1);
    EXPECT_EQ(Stored(2), u"900"_s);
}

// The larger side wins: stored 10 with column 25 gives 26, stored 30 with column 25 gives 31. An
// empty stored value counts like a missing one, so column 7 gives 8, and with no data at all
// counting starts at 1.
INSTANTIATE_TEST_SUITE_P(Cases, GnLibreCounterCaseTest,
                         ::testing::Values(CounterCase{"NoRowNoData", nullptr, 0, 1},
                                           CounterCase{"NoRowWithData", nullptr, 25, 26},
                                           CounterCase{"StoredBelowColumn", u"10", 25, 26},
                                           CounterCase{"StoredAboveColumn", u"30", 25, 31},
                                           CounterCase{"StoredEqualsColumn", u"25", 25, 26},
                                           CounterCase{"StoredEmpty", u"NULL", 7, 8},
                                           CounterCase{"StoredEmptyNoData", u"NULL", 0, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GnLibreCountersTest, TableNamesIgnoreLetterCaseAndAreStoredInUpperCase)
{
    EXPECT_EQ(dtm->GenerarRMT(key(1, u"nm_prueb"_s, u"rmt_prue"_s)), 1);
    EXPECT_EQ(demo->Scalar(u"SELECT NOM_TABL FROM GN_CORMT WHERE COD_EMPR = 1"_s), u"NM_PRUEB"_s);
    // Another spelling finds the same row, so the count goes on to 2 instead of starting a second
    // counter.
    EXPECT_EQ(dtm->GenerarRMT(key(1, u"Nm_Prueb"_s)), 2);
    EXPECT_EQ(demo->Count(u"GN_CORMT"_s), 1);
    // Company codes are kept to 16 bits; a numeric text is a number.
    EXPECT_EQ(dtm->GenerarRMT(key(65537)), 3);
    EXPECT_EQ(dtm->GenerarRMT(key(u"1"_s)), 4);
}

TEST_F(GnLibreCountersTest, WrongKeysFailBeforeAnyStatement)
{
    // A single value, an array of two and a company that is no number fail as conversion errors.
    // Bad names, tried below, must fail with a message of their own instead.
    EXPECT_THROW(dtm->GenerarRMT(rtl::Variant(5)), rtl::EVariantTypeCastError);
    EXPECT_THROW(dtm->GenerarRMT(rtl::Variant::Array({1, u"NM_PRUEB"_s})), rtl::EVariantTypeCastError);
    EXPECT_THROW(dtm->GenerarRMT(key(u"abc"_s)), rtl::EVariantTypeCastError);
    // SQL cannot bind table and column names as parameters, so a name must be refused unless it is
    // a plain identifier. The line breaks at the end are there because $ in a regular expression
    // also matches just before one.
    for (const rtl::Variant &bad : {key(1, u"NM_PRUEB; DELETE FROM GN_CORMT"_s), key(1, u"GN.CORMT"_s),
                                    key(1, u"NM_PRUEB"_s, u"RMT_PRUE) FROM GN_CORMT --"_s), key(1, u""_s),
                                    key(1, u"NM_PRUEB"_s, u"1RMT"_s), key(1, u"NM_PRUEB\n"_s),
                                    key(1, u"NM_PRUEB"_s, u"RMT_PRUE\n"_s)}) {
        try {
            dtm->GenerarRMT(bad);
            ADD_FAILURE() << "accepted " << rtl::VarToStr(bad[1]).toStdString() << " / "
                          << rtl::VarToStr(bad[2]).toStdString();
        } catch (const rtl::EVariantError &) {
            ADD_FAILURE() << "a conversion error for a name";
        } catch (const rtl::Exception &e) {
            EXPECT_TRUE(e.Message().startsWith(u"Nombre de"_s)) << e.Message().toStdString();
        }
    }
    // A first statement would have opened the connection, so its being closed shows that none of
    // the keys got that far.
    EXPECT_FALSE(dtm->DBGnLibre->Connected());
}

TEST_F(GnLibreCountersTest, AFailedStoreKeepsTheEarlierValue)
{
    demo->Exec(u"INSERT INTO GN_CORMT VALUES (1, 'NM_PRUEB', 10)"_s);
    // These statements make updates of GN_CORMT fail, so the draw gets as far as storing its
    // number and breaks there.
    for (const QString &sql : testdb::Refusal(u"sin_cambios"_s, u"BEFORE UPDATE"_s, u"GN_CORMT"_s, u"no"_s))
        demo->Exec(sql);
    EXPECT_THROW(dtm->GenerarRMT(key(1)), rtl::EDatabaseError);
    EXPECT_EQ(Stored(), u"10"_s);
    // A missing table: nothing is stored either, and the connection goes on working.
    EXPECT_THROW(dtm->GenerarRMT(key(1, u"NM_NOEXI"_s)), rtl::EDatabaseError);
    EXPECT_EQ(demo->Count(u"GN_CORMT"_s), 1);
    // A transaction left open by the failed draws would swallow the ones that follow.
    EXPECT_FALSE(dtm->DBGnLibre->InTransaction());
    for (const QString &sql : testdb::DropRefusal(u"sin_cambios"_s, u"GN_CORMT"_s))
        demo->Exec(sql);
    // The refused draw used no number up: 10 is still stored, so the next one is 11.
    EXPECT_EQ(dtm->GenerarRMT(key(1)), 11);
}

TEST_F(GnLibreCountersTest, InsideTheCallersTransactionTheDrawJoinsIt)
{
    dtm->DBGnLibre->StartTransaction();
    EXPECT_EQ(dtm->GenerarRMT(key(1)), 1);
    // The draw must not commit what the caller began. The rollback then takes the new counter row
    // away too, so the number 1 was never used.
    EXPECT_TRUE(dtm->DBGnLibre->InTransaction());
    dtm->DBGnLibre->Rollback();
    EXPECT_EQ(demo->Count(u"GN_CORMT"_s), 0);
}

TEST_F(GnLibreCountersTest, ConcurrentDrawsNeverShareANumber)
{
    constexpr int kThreads = 4;
    constexpr int kDraws = 25;
    // Sized before the threads start and not resized after, so each thread can fill its own
    // element without a lock.
    std::vector<std::vector<int>> drawn(kThreads);
    std::vector<QString> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The index is captured by value because the loop goes on changing it; the vectors may be
        // captured by reference because the threads are joined before they go.
        threads.emplace_back([t, &drawn, &errors] {
            try {
                // Each thread makes a module of its own, as a Qt database connection may be used
                // only in the thread that created it.
                TDtmGnLibre own;
                for (int i = 0; i < kDraws; ++i)
                    drawn[size_t(t)].push_back(own.GenerarRMT(key(1)));
            } catch (const rtl::Exception &e) {
                // An exception that left the thread function would end the whole program, so its
                // text is kept and checked after the join.
                errors[size_t(t)] = e.Message();
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    std::set<int> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(errors[size_t(t)].isEmpty()) << errors[size_t(t)].toStdString();
        all.insert(drawn[size_t(t)].begin(), drawn[size_t(t)].end());
    }
    // A set drops repeated numbers, so 100 entries mean that none was shared; with 100 as the
    // highest, none was skipped either.
    EXPECT_EQ(all.size(), size_t(kThreads * kDraws));
    EXPECT_EQ(*all.rbegin(), kThreads * kDraws);
    EXPECT_EQ(Stored(), QString::number(kThreads * kDraws));
}

// --- Flag journal --------------------------------------------------------------------------------

class GnLibreFlagsTest : public GnLibreCountersTest
{
protected:
    void SetUp() override
    {
        GnLibreCountersTest::SetUp();
        // Company 1 already has flag 41, so the first flag of a test gets 42. The 99 of company 2
        // must not count.
        demo->Exec(u"INSERT INTO GN_DLOGF (COD_EMPR, RMT_FLAG, TXT_FLAG) VALUES (1, 41, 'antes'), (2, 99, 'otra')"_s);
        // The log comes first because the journal goes on with what it leaves in the module:
        // company 1, log number 77, the program and the user demo.
        dtm->InicLog(u"VNmTavex"_s, 1, 77, caller.get(), u"demo"_s, 45000, QString(), 5);
        // The folders A and B do not exist yet; starting the journal has to make them.
        flags = Path(u"A/B/banderas.txt"_s);
    }
    QString flags;
};

TEST_F(GnLibreFlagsTest, StartCreatesTheFoldersAndTheFileAndSetsTheJournalUp)
{
    // A connection object apart from the caller's, so that the checks can tell which queries were
    // moved to it and which were left alone.
    suite::SDatabase other;
    dtm->InicBanderas(flags, &other, u"otro"_s, 45001);
    EXPECT_TRUE(QFileInfo(flags).isFile());
    EXPECT_TRUE(dtm->gBoBanderasAbierto);
    ASSERT_NE(dtm->gQrTemporalB, nullptr);
    EXPECT_EQ(dtm->gQrTemporalB->Connection(), dtm->DBGnLibre);
    // Without a parent nothing deletes the query on its own; the module must do it when the
    // journal closes or the module goes.
    EXPECT_EQ(dtm->gQrTemporalB->parent(), nullptr);
    EXPECT_EQ(dtm->QryInsGnDloge->Connection(), &other);
    EXPECT_EQ(dtm->QryGnProgr->Connection(), &other);
    EXPECT_EQ(dtm->QryTemporal->Connection(), &other);
    EXPECT_EQ(dtm->QryInsGnDlogeCache->Connection(), caller.get());   // the cached log's buffer stays
    EXPECT_EQ(dtm->gStCodUsua, u"demo"_s);                             // already set by the log
    EXPECT_EQ(dtm->gStCodProg, u"VNmTavex"_s);
    EXPECT_EQ(dtm->gDtFecProc, 45001);
    ASSERT_TRUE(dtm->gDataIB.IsArray());
    EXPECT_EQ(dtm->gDataIB, rtl::Variant::Array({int16_t(1), u"GN_DLOGF"_s, u"RMT_FLAG"_s}));
    EXPECT_EQ(dtm->gDataIB[0].BaseType(), rtl::varSmallint);
    dtm->CerrarBanderas(0, 0);
}

TEST_F(GnLibreFlagsTest, AFlagIsALineOfTheFileAndANumberedRow)
{
    dtm->InicBanderas(flags, caller.get(), u"otro"_s, 45001);
    dtm->GenerarBandera(u"Inicio"_s);
    dtm->GenerarBandera(u"Año cerrado"_s);
    dtm->CerrarBanderas(1, 2);
    // The file is written in Windows-1252 with CR LF, so the ñ takes one byte and not two as in
    // UTF-8.
    EXPECT_EQ(readAll(flags), rtl::QStringToWindows1252(u"Inicio\r\nAño cerrado\r\n"_s));
    // Seven columns in one comparison. Joining with || gives NULL as soon as one part is NULL, so
    // a column left unset fails the test too.
    EXPECT_EQ(demo->Scalar(u"SELECT ACT_USUA || '|' || ACT_ESTA || '|' || COD_EMPR || '|' || RMT_LOGP || '|' || "
                           u"COD_USUA || '|' || COD_PROG || '|' || TXT_FLAG FROM GN_DLOGF WHERE RMT_FLAG = 42"_s),
              u"demo|A|1|77|demo|VNmTavex|Inicio"_s);
    // Dates count days from 30 December 1899, which makes 45001 the 16th of March 2023. Only the
    // start is compared, as a time may follow.
    EXPECT_TRUE(demo->Scalar(u"SELECT FEC_PROC FROM GN_DLOGF WHERE RMT_FLAG = 42"_s).startsWith(u"2023-03-16"_s));
    EXPECT_FALSE(demo->Scalar(u"SELECT ACT_HORA FROM GN_DLOGF WHERE RMT_FLAG = 42"_s).isEmpty());
    EXPECT_EQ(demo->Scalar(u"SELECT TXT_FLAG FROM GN_DLOGF WHERE COD_EMPR = 1 AND RMT_FLAG = 43"_s), u"Año cerrado"_s);
    EXPECT_EQ(Stored(1, u"GN_DLOGF"_s), u"43"_s);
}

TEST_F(GnLibreFlagsTest, TheCounterKeyIsFixedWhenTheJournalStarts)
{
    dtm->InicBanderas(flags, caller.get(), u"otro"_s, 45001);
    dtm->GenerarBandera(u"uno"_s);
    // The start put company 1 into the counter key, while the row takes its company from
    // gSmCodigoEmpresa when it is written. The second flag therefore gets 43, the next number of
    // company 1, in a row of company 2.
    dtm->gSmCodigoEmpresa = 2;
    dtm->GenerarBandera(u"dos"_s);
    dtm->CerrarBanderas(0, 0);
    EXPECT_EQ(demo->Scalar(u"SELECT COD_EMPR || '/' || RMT_FLAG FROM GN_DLOGF WHERE TXT_FLAG = 'dos'"_s), u"2/43"_s);
}

TEST_F(GnLibreFlagsTest, AnExistingFlagFileIsAppendedTo)
{
    QDir().mkpath(QFileInfo(flags).path());
    QFile f(flags);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antes\r\n");
    f.close();
    dtm->InicBanderas(flags, caller.get(), u"otro"_s, 45001);
    dtm->GenerarBandera(u"después"_s);
    dtm->CerrarBanderas(0, 0);
    EXPECT_EQ(readAll(flags), rtl::QStringToWindows1252(u"antes\r\ndespués\r\n"_s));
}

TEST_F(GnLibreFlagsTest, AStartWhileOpenClosesTheRunningJournalFirst)
{
    dtm->InicBanderas(flags, caller.get(), u"otro"_s, 45001);
    dtm->GenerarBandera(u"primero"_s);
    // A QPointer turns null when its object is deleted, so it shows that the first query was
    // destroyed and not merely replaced.
    const QPointer<suite::SQuery> first = dtm->gQrTemporalB;
    const QString second = Path(u"segundo.txt"_s);
    dtm->InicBanderas(second, caller.get(), u"otro"_s, 45001);
    EXPECT_TRUE(first.isNull());
    dtm->GenerarBandera(u"segundo"_s);
    // Read while the second journal is open: the first file is complete and has not received the
    // second flag.
    EXPECT_EQ(readAll(flags), "primero\r\n");
    dtm->CerrarBanderas(0, 0);
    EXPECT_EQ(readAll(second), "segundo\r\n");
}

TEST_F(GnLibreFlagsTest, ClosingTwiceAndFlagsOnAClosedJournal)
{
    dtm->InicBanderas(flags, caller.get(), u"otro"_s, 45001);
    dtm->CerrarBanderas(0, 0);
    EXPECT_FALSE(dtm->gBoBanderasAbierto);
    EXPECT_EQ(dtm->gQrTemporalB, nullptr);
    EXPECT_NO_THROW(dtm->CerrarBanderas(0, 0));
    try {
        dtm->GenerarBandera(u"tarde"_s);
        FAIL() << "no error";
    } catch (const rtl::EInOutError &e) {
        EXPECT_EQ(e.Code(), 103);
    }
    // The line goes to the file before the row goes to the table, so the error on the closed file
    // keeps the row from being written.
    EXPECT_EQ(demo->Count(u"GN_DLOGF WHERE TXT_FLAG = 'tarde'"_s), 0);
    // The fields set by the start stay.
    EXPECT_EQ(dtm->gDtFecProc, 45001);
}

TEST_F(GnLibreFlagsTest, ADatabaseFailureLeavesTheLineInTheFile)
{
    dtm->InicBanderas(flags, caller.get(), u"otro"_s, 45001);
    for (const QString &sql : testdb::Refusal(u"sin_banderas"_s, u"BEFORE INSERT"_s, u"GN_DLOGF"_s, u"no"_s))
        demo->Exec(sql);
    // The refusal strikes at the insert, after the text has been written to the file and the
    // number drawn.
    EXPECT_THROW(dtm->GenerarBandera(u"perdida"_s), rtl::EDatabaseError);
    dtm->CerrarBanderas(0, 0);
    EXPECT_EQ(readAll(flags), "perdida\r\n");
    // The draw is stored apart from the insert and is not undone with it: 42 stays used, and the
    // next flag would get 43.
    EXPECT_EQ(Stored(1, u"GN_DLOGF"_s), u"42"_s);   // the drawn number is used up
}

TEST_F(GnLibreFlagsTest, StartWithoutConnectionAndGoingWithAnOpenJournal)
{
    // The missing connection is refused before anything is made, so neither an open journal nor a
    // file is left behind.
    EXPECT_THROW(dtm->InicBanderas(flags, nullptr, u"otro"_s, 45001), rtl::Exception);
    EXPECT_FALSE(dtm->gBoBanderasAbierto);
    EXPECT_FALSE(QFileInfo::exists(flags));

    dtm->InicBanderas(flags, caller.get(), u"otro"_s, 45001);
    dtm->GenerarBandera(u"abierto"_s);
    const QPointer<suite::SQuery> query = dtm->gQrTemporalB;
    // Destroying the module with the journal open must free the query and leave the written line
    // in the file.
    dtm.reset();
    EXPECT_TRUE(query.isNull());
    EXPECT_EQ(readAll(flags), "abierto\r\n");
}

// --- File names ----------------------------------------------------------------------------------

// The file names touch no database: their tests run on one engine.
using GnLibreFileNamesTest = GnLibreCountersTest;

TEST_F(GnLibreFileNamesTest, SequentialNamesSplitFolderBaseAndExtension)
{
    const QString folder = Path(QString()) + u'/';
    // A name without a folder comes back without one, and no extension is made up for it.
    EXPECT_EQ(dtm->GenerarSecuenciaArchivo(u"informe"_s, false), u"informe_001"_s);
    EXPECT_EQ(dtm->GenerarSecuenciaArchivo(folder + u"informe"_s, false), folder + u"informe_001"_s);
    // Only the last dot begins the extension: a.b.txt is split into a.b and .txt, and the number
    // goes between them.
    EXPECT_EQ(dtm->GenerarSecuenciaArchivo(folder + u"a.b.txt"_s, false), folder + u"a.b_001.txt"_s);
    EXPECT_EQ(dtm->GenerarSecuenciaArchivo(folder + u"informe.txt"_s, true), folder + u"informe_001.txt"_s);
}

TEST_F(GnLibreFileNamesTest, SequentialNamesGoPastNineHundredNinetyNine)
{
    // The numbers are padded to three digits, so 1 gives informe_001.txt. From 1000 on they simply
    // grow longer. Every hundredth file is made read-only.
    for (int i = 1; i <= 999; ++i)
        touch(Path(u"informe_%1.txt"_s.arg(i, 3, 10, QChar(u'0'))), i % 100 == 0);
    EXPECT_EQ(dtm->GenerarSecuenciaArchivo(Path(u"informe.txt"_s), false), Path(u"informe_1000.txt"_s));
    // Existing files count as free only with pBoUseExist, and only when nobody holds them.
    EXPECT_EQ(dtm->GenerarSecuenciaArchivo(Path(u"informe.txt"_s), true), Path(u"informe_001.txt"_s));
    // Once it cannot be written, the first file counts as in use and the search moves on to 002.
    QFile::setPermissions(Path(u"informe_001.txt"_s), QFileDevice::ReadOwner);
    EXPECT_EQ(dtm->GenerarSecuenciaArchivo(Path(u"informe.txt"_s), true), Path(u"informe_002.txt"_s));
    // A folder takes a name too.
    QDir().mkdir(Path(u"informe_1000.txt"_s));
    EXPECT_EQ(dtm->GenerarSecuenciaArchivo(Path(u"informe.txt"_s), false), Path(u"informe_1001.txt"_s));
}

TEST_F(GnLibreFileNamesTest, SequentialNamesEndAtTheSixteenBitLimit)
{
    const QString folder = Path(u"lleno"_s);
    QDir().mkpath(folder);
    // Fills every number a signed 16-bit counter can hold, so the search must stop with an error
    // and not wrap round. Each file is closed at the end of its pass, so open handles do not pile
    // up.
    for (int i = 1; i <= 32767; ++i) {
        QFile f(folder + u"/r_%1"_s.arg(i, 3, 10, QChar(u'0')));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    try {
        dtm->GenerarSecuenciaArchivo(folder + u"/r"_s, false);
        FAIL() << "a name was found";
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.Message(), u"No hay un nombre de archivo libre para %1/r: los números del 1 al 32767 ya están en uso."_s
                                   .arg(folder));
    }
}

TEST_F(GnLibreFileNamesTest, RandomNamesHaveThreeDigitsAndNoSeparator)
{
    // The folder's path is escaped because it may hold characters with a meaning in a pattern. The
    // number runs from 000 to 099 and follows the base directly, without the underscore of the
    // sequential names.
    const QRegularExpression form(u"^"_s + QRegularExpression::escape(Path(u"errores"_s)) + u"0\\d\\d\\.err$"_s);
    // The number is random, so one call would prove little; the form is checked on twenty.
    for (int i = 0; i < 20; ++i) {
        QString name;
        dtm->GenerarSecuenciaArchivo(Path(u"errores"_s), u"err"_s, name);
        EXPECT_TRUE(form.match(name).hasMatch()) << name.toStdString();
    }
}

TEST_F(GnLibreFileNamesTest, RandomNamesTakeTheOneFreeOrWritableName)
{
    // All hundred names exist and only 042 can be written, so whichever number is tried first the
    // search must end there.
    for (int i = 0; i < 100; ++i)
        touch(Path(u"errores%1.err"_s.arg(i, 3, 10, QChar(u'0'))), i != 42);
    QString name;
    dtm->GenerarSecuenciaArchivo(Path(u"errores"_s), u"err"_s, name);
    EXPECT_EQ(name, Path(u"errores042.err"_s));   // existing, but nobody holds it
    QFile::remove(name);
    dtm->GenerarSecuenciaArchivo(Path(u"errores"_s), u"err"_s, name);
    EXPECT_EQ(name, Path(u"errores042.err"_s));   // missing
}

TEST_F(GnLibreFileNamesTest, RandomNamesEndWhenAllHundredAreHeld)
{
    for (int i = 0; i < 100; ++i)
        touch(Path(u"errores%1.err"_s.arg(i, 3, 10, QChar(u'0'))), true);
    QString name;
    try {
        dtm->GenerarSecuenciaArchivo(Path(u"errores"_s), u"err"_s, name);
        FAIL() << "a name was found";
    } catch (const rtl::Exception &e) {
        const QString base = Path(u"errores"_s);
        EXPECT_EQ(e.Message(), u"No hay un nombre de archivo libre: los 100 nombres de "_s + base + u"000.err a "_s + base
                                   + u"099.err existen y están en uso."_s);
    }
    // The name is handed back through the parameter while the search runs, so after the error it
    // holds a name that was tried and must not be taken as a result.
    EXPECT_TRUE(name.startsWith(Path(u"errores0"_s)));
}

TEST_F(GnLibreFileNamesTest, FileInUse)
{
    const QString plain = Path(u"libre.txt"_s);
    const QString readOnly = Path(u"lectura.txt"_s);
    touch(plain);
    touch(readOnly, true);
    EXPECT_FALSE(dtm->ArchivoenUso(Path(u"falta.txt"_s)));
    EXPECT_FALSE(dtm->ArchivoenUso(plain));
    // A file that cannot be opened for writing counts as in use, though no process holds it.
    EXPECT_TRUE(dtm->ArchivoenUso(readOnly));
    EXPECT_TRUE(dtm->ArchivoenUso(Path(QString())));   // a folder
    for (const Holder::Kind kind : {Holder::Flock, Holder::Fcntl}) {
        // The holder goes at the end of each pass, so the second kind of lock starts on a free
        // file.
        const Holder holder(plain, kind);
        ASSERT_TRUE(holder.Holding());
        EXPECT_TRUE(dtm->ArchivoenUso(plain)) << (kind == Holder::Flock ? "flock" : "fcntl");
    }
    // The answer follows the lock and not the file: with both holders gone the same file is free
    // again.
    EXPECT_FALSE(dtm->ArchivoenUso(plain));
}

TEST_F(GnLibreFileNamesTest, RandomNamesPassAHeldNameBy)
{
    // The same set-up as for the one writable name, but here that name is locked by another
    // process. No candidate is left, so the search has to raise instead of handing out 042.
    for (int i = 0; i < 100; ++i)
        touch(Path(u"errores%1.err"_s.arg(i, 3, 10, QChar(u'0'))), i != 42);
    const Holder holder(Path(u"errores042.err"_s), Holder::Flock);
    ASSERT_TRUE(holder.Holding());
    QString name;
    EXPECT_THROW(dtm->GenerarSecuenciaArchivo(Path(u"errores"_s), u"err"_s, name), rtl::Exception);
}

} // namespace
