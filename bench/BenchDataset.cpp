// Dataset path on the same SQLite database, same run: a 250,000-row, 12-column select opened
// into a client dataset (time against a sqlite3 step loop over the same rows, memory held
// against the raw data), and 100,000 rows inserted one at a time through a client dataset and
// its provider, one commit per row, against a bare prepared QSqlQuery loop.
// Usage: bench_dataset [select-rows] [insert-rows]

#include "platform/data/ClientDataSet.h"
#include "platform/data/PacketIO.h"
#include "platform/data/Provider.h"
#include "platform/data/TableWriter.h"
#include "platform/db/ADConnection.h"
#include "platform/db/SqlDateTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Builds three tables of one layout in a temporary SQLite file, then times reading from one and
// inserting into the other two. Everything goes through a single connection: the step loop borrows
// its sqlite3 handle, the bare insert its QSqlDatabase, and the client datasets reach it through
// Provider, which runs their queries and writes their new rows. Reads keep the best time of each
// kind, while inserts add up the time of all chunks. Column positions are written as numbers
// throughout, so a change to this layout has to be carried into both loops.
const QString kColumns = u"(ACT_USUA CHAR(8), ACT_HORA TIMESTAMP, ACT_ESTA CHAR(1), COD_EMPR SMALLINT, "
                         u"ANO_PRES SMALLINT, MES_PRES SMALLINT, COD_EMPL DOUBLE PRECISION, NRO_CONT CHAR(12), "
                         u"COD_CONC SMALLINT, CAN_CONC DOUBLE PRECISION, VAL_CONC DOUBLE PRECISION, SEC_PRES SMALLINT, "
                         u"PRIMARY KEY (COD_EMPR, ANO_PRES, SEC_PRES, MES_PRES, COD_EMPL, COD_CONC))"_s;

class Provider : public data::IProvider
{
public:
    // Keeps a reference to the connection, which must therefore outlive the provider.
    Provider(db::TADConnection &c, const QString &table) : m_conn(c), m_writer(c, table) {}
    data::TDataPacket GetRecords(const QString &text, const data::TParams &params) override
    {
        return data::RunQuery(m_conn, text, params);
    }
    data::TApplyResult ApplyInserts(const data::TDataPacket &rows, int maxErrors) override
    {
        return m_writer.InsertRows(rows, maxErrors);
    }

private:
    db::TADConnection &m_conn;
    data::TTableWriter m_writer;
};

// Bytes of the heap in use, mapped blocks included.
size_t heapInUse()
{
    // The allocator counts large blocks obtained by mmap apart from the rest, so without hblkhd
    // the big buffers of a large result could go missing from the figure.
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void check(bool ok, const QSqlQuery &q)
{
    if (!ok) {
        std::fprintf(stderr, "SQL error: %s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int selectRows = argc > 1 ? std::atoi(argv[1]) : 250000;
    const int insertRows = argc > 2 ? std::atoi(argv[2]) : 100000;
    // Declared before the connection so that it is destroyed after it, and the folder goes once
    // the database is closed.
    QTemporaryDir dir;
    db::TADConnection conn;
    conn.SetParams({u"DriverID=SQLite"_s, u"DATABASE="_s + dir.filePath(u"bench.db"_s)});
    conn.Open();
    conn.ExecSQL(u"CREATE TABLE SRC "_s + kColumns);
    conn.ExecSQL(u"CREATE TABLE DST_BARE "_s + kColumns);
    conn.ExecSQL(u"CREATE TABLE DST_DATA "_s + kColumns);
    // Month and employee together make each key unique: x = 25 gives month 2 and employee 2, x =
    // 26 month 3 and employee 2. The single arg call replaces %1, the lowest marker; a second call
    // would take the %03 of printf for its own.
    conn.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                 u"INSERT INTO SRC SELECT 'USR' || (x % 7), '2024-03-15 10:11:12.' || printf('%03d', x % 1000), 'A', 1, 2024, "
                 u"1 + x % 12, x / 12, 'CT-' || x, x % 50, (x % 10) / 4.0, x * 1.25, 1 FROM n"_s.arg(selectRows - 1));
    QSqlDatabase qdb = conn.Database();
    std::printf("rows: select %d x 12 columns, insert %d one commit each\n", selectRows, insertRows);

    // --- Select: a sqlite3 step loop reading every cell by its stored kind, against the
    // client dataset's Open over a provider; alternated, best of seven each (the machine's
    // speed wanders). The raw data is what the loop reads: 8 bytes a number, the bytes of a
    // text.
    sqlite3 *native = *static_cast<sqlite3 *const *>(conn.Database().driver()->handle().constData());
    Provider selProvider(conn, u"SRC"_s);
    data::TClientDataSet sel;
    sel.SetName(u"QrySelBench"_s);
    sel.SetProvider(&selProvider);
    sel.SetCommandText(u"SELECT * FROM SRC"_s);
    QElapsedTimer t;
    qint64 loopNs = INT64_MAX, openNs = INT64_MAX, walkNs = INT64_MAX;
    size_t rawBytes = 0, heapBytes = 0;
    double checksumLoop = 0, checksumData = 0;
    for (int round = 0; round < 7; ++round) {
        // Preparing and finalizing the statement are timed too, as Open also has to run its query
        // from the start.
        t.start();
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(native, "SELECT * FROM SRC", -1, &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "SQL error: %s\n", sqlite3_errmsg(native));
            return 1;
        }
        double sum = 0;
        size_t raw = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 12; ++c) {
                // Both checksums add numbers and the first character of each text. Row x = 25 adds
                // 2304.5 to the sum, and 97 bytes to raw: eight numbers at 8 bytes and texts of 4,
                // 23, 1 and 5.
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: sum += double(sqlite3_column_int64(st, c)); raw += 8; break;
                case SQLITE_FLOAT: sum += sqlite3_column_double(st, c); raw += 8; break;
                case SQLITE_NULL: break;
                default: {
                    const unsigned char *text = sqlite3_column_text(st, c);
                    const int bytes = sqlite3_column_bytes(st, c);
                    if (c != 1) // the date-time's text form is the dataset's own
                        sum += bytes > 0 ? text[0] : 0;
                    raw += size_t(bytes);
                    break;
                }
                }
            }
        }
        sqlite3_finalize(st);
        loopNs = std::min(loopNs, t.nsecsElapsed());
        checksumLoop = sum;
        rawBytes = raw;

        // Measured while the dataset is closed, so the difference after Open is what the open
        // dataset holds. The Close at the end of each round keeps this true for the next.
        const size_t heapBefore = heapInUse();
        t.start();
        sel.Open();
        openNs = std::min(openNs, t.nsecsElapsed());
        heapBytes = heapInUse() - heapBefore;
        std::vector<data::TField *> f;
        for (int c = 0; c < sel.FieldCount(); ++c)
            f.push_back(sel.Fields(c));
        double data = 0;
        t.start();
        for (sel.First(); !sel.Eof(); sel.Next()) {
            for (int c = 0; c < 12; ++c) {
                if (c == 1) {
                    // The date-time is still converted, so its cost is in the walk time, but times
                    // zero it stays out of the checksum, as in the step loop.
                    data += 0 * f[size_t(c)]->AsDateTime();
                } else if (c == 0 || c == 2 || c == 7) {
                    const QString s = f[size_t(c)]->AsString();
                    data += s.isEmpty() ? 0 : s.at(0).unicode();
                } else {
                    data += f[size_t(c)]->AsFloat();
                }
            }
        }
        walkNs = std::min(walkNs, t.nsecsElapsed());
        checksumData = data;
        sel.Close();
    }
    // The tolerance is relative to the sum, and a difference is reported without stopping the run.
    if (std::abs(checksumLoop - checksumData) > 1e-6 * std::abs(checksumLoop))
        std::printf("checksum differs: %.3f vs %.3f\n", checksumLoop, checksumData);
    std::printf("select sqlite3 step loop: %7.1f ms  (%zu bytes of raw data)\n", loopNs / 1e6, rawBytes);
    std::printf("select client dataset:    %7.1f ms open, %.1f ms walk, %zu bytes held\n", openNs / 1e6,
                walkNs / 1e6, heapBytes);
    // Compares opening alone; the walk is printed above but left out. This is a ratio of times, so
    // lower is better.
    std::printf("ratio open-time dataset/step-loop: %.3f\n", double(openNs) / double(loopNs));
    std::printf("ratio memory dataset/raw-data: %.3f\n", double(heapBytes) / double(rawBytes));

    // --- Inserts: a bare prepared loop and the dataset path, one commit per row each, run in
    // alternating chunks so that the database's growth weighs on both alike.
    QSqlQuery bare(qdb);
    check(bare.prepare(u"INSERT INTO DST_BARE (ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, MES_PRES, COD_EMPL, "
                       u"NRO_CONT, COD_CONC, CAN_CONC, VAL_CONC, SEC_PRES) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"_s),
          bare);
    Provider insProvider(conn, u"DST_DATA"_s);
    data::TClientDataSet ins;
    ins.SetName(u"QryInsBench"_s);
    ins.SetProvider(&insProvider);
    // The condition matches no row, so opening yields the columns and an empty dataset to insert
    // into.
    ins.SetCommandText(u"SELECT * FROM DST_DATA WHERE 1 = 0"_s);
    // Fills the three columns that the insert loop below does not set; the bare loop binds the
    // same values itself.
    ins.OnNewRecord = [](data::TDataSet *d) {
        d->Fields(0)->SetAsString(u"ADMIN"_s);
        d->Fields(2)->SetAsString(u"A"_s);
        d->Fields(3)->SetAsInteger(1);
    };
    qint64 bareNs = 0, dataNs = 0;
    t.start();
    ins.Open();
    // Opening the dataset counts towards its insert time, whereas the bare statement was prepared
    // outside the timing.
    dataNs += t.nsecsElapsed();
    std::vector<data::TField *> g;
    for (int c = 0; c < ins.FieldCount(); ++c)
        g.push_back(ins.Fields(c));
    // Ten chunks for the default 100,000 rows. Below ten rows the division gives 0, and a step of
    // 0 would never end the loop, hence the minimum of 1. For 25 rows the chunk is 2 and the
    // thirteenth holds one row.
    const int chunk = std::max(1, insertRows / 10);
    for (int from = 0; from < insertRows; from += chunk) {
        const int to = std::min(insertRows, from + chunk);
        t.start();
        for (int i = from; i < to; ++i) {
            // The explicit transaction around one insert gives the bare loop its commit per row.
            qdb.transaction();
            bare.bindValue(0, u"ADMIN"_s);
            // Each row is one second later than the last: i = 43200 gives 45001.0, half a day on.
            // The conversion to text is part of the timed work.
            bare.bindValue(1, db::DateTimeToIso(45000.5 + i / 86400.0));
            bare.bindValue(2, u"A"_s);
            bare.bindValue(3, 1);
            bare.bindValue(4, 2025);
            bare.bindValue(5, 1 + i % 12);
            bare.bindValue(6, double(i / 12));
            bare.bindValue(7, u"CT-%1"_s.arg(i));
            bare.bindValue(8, i % 50);
            bare.bindValue(9, 1.5);
            bare.bindValue(10, i * 1.25);
            bare.bindValue(11, 1);
            check(bare.exec(), bare);
            qdb.commit();
        }
        bareNs += t.nsecsElapsed();
        t.start();
        for (int i = from; i < to; ++i) {
            ins.Insert();
            g[1]->SetAsDateTime(45000.5 + i / 86400.0);
            g[4]->SetAsInteger(2025);
            g[5]->SetAsInteger(1 + i % 12);
            g[6]->SetAsFloat(double(i / 12));
            g[7]->SetAsString(u"CT-%1"_s.arg(i));
            g[8]->SetAsInteger(i % 50);
            g[9]->SetAsFloat(1.5);
            g[10]->SetAsFloat(i * 1.25);
            g[11]->SetAsInteger(1);
            ins.Post();
            // Applied after each Post, so each row makes its own trip through the provider; moving
            // it out of the loop would measure a batch against single commits.
            ins.ApplyUpdates(-1);
        }
        dataNs += t.nsecsElapsed();
    }
    bare.finish();
    const double bareInsert = insertRows / (bareNs / 1e9);
    const double dataInsert = insertRows / (dataNs / 1e9);
    std::printf("insert bare loop     : %10.0f rows/s\n", bareInsert);
    std::printf("insert client dataset: %10.0f rows/s\n", dataInsert);
    // A ratio of speeds, so here higher is better, and above 1 the dataset path is the faster one.
    std::printf("ratio insert dataset/bare-loop: %.3f\n", dataInsert / bareInsert);
    return 0;
}
