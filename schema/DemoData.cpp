/*
 * Builds the demonstration budget database, either as a new SQLite file or inside an existing
 * PostgreSQL database. Both entry points check the options, obtain the demo user's password from
 * its file, create the schema and run DemoWriter in one transaction, then count the rows of the
 * schema's tables. DemoWriter writes the master tables first and then the scenarios of each
 * company; the employee budget fills a ScenarioSums from which the position and cost-centre tables
 * are derived, so it has to run before them. Rows go through one Inserter per table, which may
 * hold them back until a flush. Failures below the entry points are thrown as DemoFailure and come
 * back to the caller as text in DemoResult.
 */
#include "schema/DemoData.h"

#include "schema/DemoCatalog.h"
#include "schema/DemoLogo.h"
#include "schema/DemoRandom.h"
#include "schema/DemoStaff.h"
#include "schema/PasswordFile.h"
#include "schema/PgRoles.h"
#include "schema/Schema.h"

#include "platform/db/DatabaseLocation.h"

#include <QAtomicInt>
#include <QDate>
#include <QTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace schema {

using namespace demo;

namespace {

// Raised inside the generator and turned into DemoResult::error.
struct DemoFailure {
    // Text for the user. The entry points put the database's path or location in front of it, so
    // it names only the step or table that failed.
    QString message;
};

// Date-times are stored as text 'YYYY-MM-DD HH:MM:SS.zzz'. Formatted from date and time
// parts, so no time zone or daylight-saving gap can touch them.
QString Ts(const QDate& date, const QTime& time = QTime(0, 0))
{
    // The parts have fixed widths, so comparing two such texts also compares the moments: QTime(8,
    // 10, 30, 250) gives 08:10:30.250, and the default time gives 00:00:00.000. An invalid date
    // formats as an empty text and would leave only the time.
    return date.toString(u"yyyy-MM-dd"_s) + u' ' + time.toString(u"HH:mm:ss.zzz"_s);
}

// One prepared INSERT reused for every row of a table; columns not set in a row are NULL.
// On PostgreSQL the rows travel in batches, many rows to one multi-row INSERT: Flush sends the
// last ones.
class Inserter {
public:
    // Prepares the statement for a full batch at once, so a wrong table or column can already fail
    // here, before any row is set. The reference to the database is kept for Flush and has to stay
    // valid as long as the object.
    Inserter(QSqlDatabase& db, const QString& table, const QStringList& columns)
        : db_(db), table_(table), columns_(columns), query_(db)
    {
        for (int i = 0; i < columns.size(); ++i)
            index_.insert(columns.at(i), i);
        values_.resize(columns.size());
        // A multi-row INSERT needs one placeholder per value, and PostgreSQL limits the parameters
        // of a statement to 65535. The 80 columns of NM_PREIN would allow 30000 / 80 = 375 rows,
        // cut to 200, which makes 16000 parameters. The 30000 bound takes over only above 150
        // columns. Other drivers keep a batch of 1, so their rows are sent at every Insert.
        if (db.driverName() == u"QPSQL"_s)
            batch_ = std::max(1, std::min(200, 30000 / int(columns.size())));
        if (!query_.prepare(Statement(batch_)))
            throw DemoFailure{u"%1: %2"_s.arg(table, query_.lastError().text())};
    }

    // Fills one column of the row being built and returns the object for chaining. The name must
    // match the column list exactly, including upper and lower case; setting a column twice keeps
    // the last value.
    Inserter& Set(const QString& column, const QVariant& value)
    {
        const auto it = index_.constFind(column);
        if (it == index_.constEnd())
            throw DemoFailure{u"%1: columna desconocida %2"_s.arg(table_, column)};
        values_[*it] = value;
        return *this;
    }

    // Closes the current row: its values move to the pending list in column order and each slot
    // becomes null again, so nothing carries over into the next row. Sending happens only when the
    // batch is full, so a refused row may be reported during the Insert of a later one.
    void Insert()
    {
        for (QVariant& v : values_) {
            pending_.append(v);
            v = QVariant();
        }
        if (++pendingRows_ == batch_)
            Send(query_);
    }

    void Flush()
    {
        // With a batch of 1 nothing is ever pending here. Otherwise the remainder is smaller than
        // a batch and doesn't fit the prepared statement, whose placeholders must all be bound, so
        // a statement of the exact size is prepared for it.
        if (pendingRows_ == 0)
            return;
        QSqlQuery rest(db_);
        if (!rest.prepare(Statement(pendingRows_)))
            throw DemoFailure{u"%1: %2"_s.arg(table_, rest.lastError().text())};
        Send(rest);
    }

private:
    // Builds the text for the given number of rows: two columns A and B with two rows give "INSERT
    // INTO T (A, B) VALUES (?, ?), (?, ?)". The placeholders run row by row, the same order in
    // which Insert appends the values.
    QString Statement(int rows) const
    {
        const QString marks = u'(' + QStringList(columns_.size(), u"?"_s).join(u", "_s) + u')';
        return u"INSERT INTO %1 (%2) VALUES %3"_s.arg(table_, columns_.join(u", "_s),
                                                     QStringList(rows, marks).join(u", "_s));
    }

    void Send(QSqlQuery& query)
    {
        // The pending values are one flat list, so the position in it is also the placeholder's
        // position. The query must have been prepared for exactly pendingRows_ rows.
        for (int i = 0; i < pending_.size(); ++i)
            query.bindValue(i, pending_.at(i));
        // Emptied before the execution, so rows that the database refuses are dropped and a later
        // Flush doesn't send them again.
        pending_.clear();
        pendingRows_ = 0;
        if (!query.exec())
            throw DemoFailure{u"%1: %2"_s.arg(table_, query.lastError().text())};
    }

    QSqlDatabase& db_;
    QString table_;
    QStringList columns_;
    // Column name to its position in columns_, and so to its slot in values_.
    QHash<QString, int> index_;
    // The row being built, one slot per column; a null slot is written as NULL.
    QList<QVariant> values_;
    // Finished rows not yet sent, laid end to end: pendingRows_ times the number of columns.
    QList<QVariant> pending_;
    int pendingRows_ = 0;
    int batch_ = 1;
    QSqlQuery query_;
};

// Turns a list such as "A, B" into the names A and B. Spaces are removed inside the names too,
// because Inserter looks columns up by their exact text.
QStringList Columns(const char16_t* list)
{
    return QString::fromUtf16(list).split(u',', Qt::SkipEmptyParts).replaceInStrings(u" "_s, QString());
}

// For statements whose result isn't needed. The failing SQL itself opens the error message, as
// there is no table name to show.
void Exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw DemoFailure{u"%1: %2"_s.arg(sql, query.lastError().text())};
}

// Running totals of one cost-centre key over all its employees and months. The zero defaults
// matter: operator[] of the maps creates the entry on its first use and the first line is added to
// it.
struct Sum {
    double quantity = 0;
    double value = 0;
};

// Aggregates of a scenario's employee budget, for the head/detail and cost-centre tables.
struct ScenarioSums {
    // Year total per concept. The same budget line feeds this map and the sets and maps below, so
    // a concept found in any of them also has its head entry here.
    std::map<int, double> byConcept;
    // Concept and position pairs in use. It is a set because the same pair comes back for every
    // month and every employee of the position, but gives one NM_PREDC row.
    std::set<std::tuple<int, QString>> conceptPositions;
    // Concept, month and position; filled only for concepts marked monthly.
    std::map<std::tuple<int, int, QString>, double> byConceptMonthPosition;
    // Cost centre and concept; the map after it splits the same amounts further by position.
    std::map<std::tuple<int, int>, Sum> byCentreConcept;
    std::map<std::tuple<int, int, QString>, Sum> byCentreConceptPosition;
};

// ---------------------------------------------------------------------------------------
// Writers

class DemoWriter {
public:
    // Keeps references to both arguments, so they have to outlive the writer; the entry points use
    // it as a temporary within one statement.
    DemoWriter(QSqlDatabase& db, const DemoOptions& options) : db_(db), options_(options) {}

    // passwordHash empty: no hash is stored (PostgreSQL checks the user's own login role).
    void WriteAll(const QByteArray& passwordHash)
    {
        // The order of these calls decides the order in which tables are first used, and Table()
        // sends what earlier tables still hold whenever a new one appears.
        WriteCompanies();
        WriteGeography();
        WritePrograms();
        WriteUser(passwordHash);
        for (const Company& company : kCompanies) {
            // The staff is made once per company and handed to all its scenarios, so the same
            // people and contracts appear in each of them; what differs by scenario comes from
            // PayOf and the scenario's own values.
            const std::vector<Employee> staff = MakeStaff(company, options_.employeesPerScenario, options_.seed);
            for (const Scenario& sc : kScenarios)
                if (sc.company == company.code)
                    WriteScenario(sc, staff);
        }
        // Without this the last incomplete batches on PostgreSQL would never be sent, because
        // Inserter doesn't flush when it is destroyed.
        for (auto& [table, inserter] : inserters_)
            inserter->Flush();
    }

private:
    QString User() const { return options_.userCode; }

    // The table's inserter, made at its first use and kept for every later scenario. The rows
    // of the tables before it are sent first: a table a new one refers to is complete.
    Inserter& Table(const QString& table, const QStringList& columns)
    {
        // The search is by exact name, and the column list counts only at the first call for a
        // table; a later call with another list still gets the first inserter.
        for (auto& [name, inserter] : inserters_)
            if (name == table)
                return *inserter;
        for (auto& [name, inserter] : inserters_)
            inserter->Flush();
        // Held by pointer so that the Inserter stays at its address when the vector grows. Callers
        // keep a reference from one call while they make the next, as WritePrograms does with its
        // two tables.
        inserters_.emplace_back(table, std::make_unique<Inserter>(db_, table, columns));
        return *inserters_.back().second;
    }

    // A fixed moment rather than the clock, so repeated runs give the master rows the same stamp.
    // Budget rows carry their scenario's stamp instead.
    QString Stamp() const { return Ts(QDate(2024, 10, 1), QTime(7, 0)); }

    void WriteCompanies()
    {
        Inserter& ins = Table(u"GN_EMPRE"_s,
                     Columns(u"COD_EMPR, INI_EMPR, NOM_EMPR, BMP_REPO, NIT_EMPR, PAI_EMPR, ACT_USUA, ACT_HORA, ACT_ESTA"));
        for (const Company& c : kCompanies) {
            ins.Set(u"COD_EMPR"_s, c.code)
                .Set(u"INI_EMPR"_s, QString::fromUtf16(c.initials))
                .Set(u"NOM_EMPR"_s, QString::fromUtf16(c.name))
                .Set(u"BMP_REPO"_s, MakeLogo(c.red, c.green, c.blue))
                .Set(u"NIT_EMPR"_s, c.nit)
                .Set(u"PAI_EMPR"_s, kHomeCountry)
                .Set(u"ACT_USUA"_s, User())
                .Set(u"ACT_HORA"_s, Stamp())
                .Set(u"ACT_ESTA"_s, u"A"_s)
                .Insert();
        }
    }

    void WriteGeography()
    {
        // The names are in lower case here and in the Set calls below. SQL ignores the case of
        // unquoted names, but the Inserter's lookup doesn't, so list and calls have to agree.
        Inserter& pais = Table(u"gn_paise"_s,
                      Columns(u"cod_pais, nom_pais, abr_pais, ind_pais, cod_mone, act_usua, act_hora, act_esta"));
        for (const Country& c : kCountries) {
            pais.Set(u"cod_pais"_s, c.code)
                .Set(u"nom_pais"_s, QString::fromUtf16(c.name))
                .Set(u"abr_pais"_s, QString::fromUtf16(c.abbreviation))
                .Set(u"ind_pais"_s, c.dialCode)
                .Set(u"cod_mone"_s, c.currency)
                .Set(u"act_usua"_s, User())
                .Set(u"act_hora"_s, Stamp())
                .Set(u"act_esta"_s, u"A"_s)
                .Insert();
        }
        Inserter& divip = Table(u"gn_divip"_s,
                       Columns(u"cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio, act_usua, act_hora, act_esta"));
        for (const Place& p : kPlaces) {
            divip.Set(u"cod_pais"_s, p.country)
                .Set(u"cod_dpto"_s, p.department)
                .Set(u"cod_mpio"_s, p.municipality)
                .Set(u"cod_loca"_s, p.locality)
                .Set(u"nom_mpio"_s, QString::fromUtf16(p.name))
                .Set(u"act_usua"_s, User())
                .Set(u"act_hora"_s, Stamp())
                .Set(u"act_esta"_s, u"A"_s)
                .Insert();
        }
    }

    void WritePrograms()
    {
        Inserter& progr = Table(u"GN_PROGR"_s, Columns(u"COD_PROG, NOM_PROG, ACT_USUA, ACT_HORA, ACT_ESTA"));
        Inserter& ayuda = Table(u"GN_AYUDA"_s, Columns(u"COD_PROG, SEC_AYUD, LLA_AYUD, ACT_USUA, ACT_HORA, ACT_ESTA"));
        for (const Program& p : kPrograms) {
            progr.Set(u"COD_PROG"_s, QString::fromUtf16(p.code))
                .Set(u"NOM_PROG"_s, QString::fromUtf16(p.name))
                .Set(u"ACT_USUA"_s, User())
                .Set(u"ACT_HORA"_s, Stamp())
                .Set(u"ACT_ESTA"_s, u"A"_s)
                .Insert();
            // Starts again for each program: three help keys are numbered 1, 2 and 3.
            int order = 0;
            for (const char16_t* key : p.helpKeys) {
                ayuda.Set(u"COD_PROG"_s, QString::fromUtf16(p.code))
                    .Set(u"SEC_AYUD"_s, ++order)
                    .Set(u"LLA_AYUD"_s, QString::fromUtf16(key))
                    .Set(u"ACT_USUA"_s, User())
                    .Set(u"ACT_HORA"_s, Stamp())
                    .Set(u"ACT_ESTA"_s, u"A"_s)
                    .Insert();
            }
        }
    }

    void WriteUser(const QByteArray& passwordHash)
    {
        Inserter& ins = Table(u"GN_USUAR"_s,
                     Columns(u"COD_USUA, NOM_USUA, HSH_CLAV, TIP_USUA, IND_ACTI, ACT_USUA, ACT_HORA, ACT_ESTA"));
        ins.Set(u"COD_USUA"_s, options_.userCode)
            .Set(u"NOM_USUA"_s, u"Usuario de demostración"_s)
            .Set(u"HSH_CLAV"_s, passwordHash.isEmpty() ? QVariant() : QVariant(QString::fromLatin1(passwordHash)))
            .Set(u"TIP_USUA"_s, options_.userType)
            .Set(u"IND_ACTI"_s, u"S"_s)
            .Set(u"ACT_USUA"_s, User())
            .Set(u"ACT_HORA"_s, Stamp())
            .Set(u"ACT_ESTA"_s, u"A"_s)
            .Insert();
    }

    // Sets the audit columns and the scenario key shared by every budget row.
    void Key(Inserter& ins, const Scenario& sc, const QString& stamp)
    {
        // Has to be called again for each row, since Insert clears the slots, and the inserter's
        // column list must contain these six columns or Set throws.
        ins.Set(u"ACT_USUA"_s, User())
            .Set(u"ACT_HORA"_s, stamp)
            .Set(u"ACT_ESTA"_s, u"A"_s)
            .Set(u"COD_EMPR"_s, sc.company)
            .Set(u"ANO_PRES"_s, sc.year)
            .Set(u"SEC_PRES"_s, sc.sequence);
    }

    // Writes one scenario. A partial one stops after the parameters, initial data and employee
    // budget: it gets no raises and no position or cost-centre rows, although its sums are still
    // computed.
    void WriteScenario(const Scenario& sc, const std::vector<Employee>& staff)
    {
        // The stamp is derived from the scenario's key, so it repeats between runs. Sequence 2 of
        // company 1 gives day 3 + 6 + 1 = 10 of November of the previous year, at 08:10:30.250.
        // Sequence and company must stay small enough for a valid day and minute.
        const QString stamp = Ts(QDate(sc.year - 1, 11, 3 + 3 * sc.sequence + sc.company),
                                QTime(8, 10 * sc.company, 30, 250));
        // Each scenario has a generator of its own, so its figures don't depend on which scenarios
        // were written before it. Company 1, year 2025, sequence 2 mixes in 100000 + 20250 + 2 =
        // 120252; the number stays distinct while the sequence has a single digit.
        DemoRandom random(DemoRandom::Mix(options_.seed, std::uint64_t(sc.company * 100000 + sc.year * 10 + sc.sequence)));

        WriteParameters(sc, stamp);
        if (!sc.partial)
            WriteRaises(sc, staff, stamp);
        WriteInitialData(sc, staff, stamp);
        ScenarioSums sums;
        WriteEmployeeBudget(sc, staff, stamp, random, sums);
        if (!sc.partial) {
            WritePositionBudget(sc, stamp, sums);
            WriteCostCentreBudget(sc, stamp, sums);
        }
    }

    void WriteParameters(const Scenario& sc, const QString& stamp)
    {
        // One row per scenario. The concept codes come from the same constants WriteEmployeeBudget
        // uses for its lines, so the parameters point at concepts that the budget can contain.
        Inserter& ins = Table(u"NM_PREPA"_s,
                     Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, FIL_TROS, POR_AMIN, COD_SUEL, "
                             u"COD_FIJ1, COD_FIJ2, COD_FIJ3, COD_INTE, SEC_PRES, MAN_MACP, TAS_CONV"));
        Key(ins, sc, stamp);
        ins.Set(u"FIL_TROS"_s, u"N"_s)
            .Set(u"POR_AMIN"_s, sc.minimumWageRaise)
            .Set(u"COD_SUEL"_s, int(Sueldo))
            .Set(u"COD_FIJ1"_s, int(Transporte))
            .Set(u"COD_FIJ2"_s, int(Comisiones))
            .Set(u"COD_FIJ3"_s, int(Alimentacion))
            .Set(u"COD_INTE"_s, int(Intereses))
            .Set(u"MAN_MACP"_s, u"S"_s)
            .Set(u"TAS_CONV"_s, sc.exchangeRate)
            .Insert();
    }

    // Folds the staff into groups first, because many employees share one key and the table gets a
    // single row for it.
    void WriteRaises(const Scenario& sc, const std::vector<Employee>& staff, const QString& stamp)
    {
        // One row per payroll type, pay group and position in use.
        std::map<std::tuple<int, int, int>, bool> groups;  // -> minimum wage
        for (const Employee& emp : staff) {
            const Pay pay = PayOf(emp, sc);
            // A new key starts as false and stays true once any member earns the minimum wage, so
            // a single such employee gives the whole group the minimum-wage raise percentage.
            groups[{PayrollType(emp), PayGroup(emp), emp.position}] |= pay.minimumWage;
        }
        Inserter& ins = Table(u"NM_PREAU"_s,
                     Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, COD_TNOM, COD_GPRO, COD_CARG, "
                             u"MES_AUME, POR_AUME, OTR_AUME, MES_OAUM, POR_OAUM, SEC_PRES"));
        for (const auto& [key, minimumWage] : groups) {
            const auto& [tnom, gpro, position] = key;
            const Position& pos = kPositions[position];
            Key(ins, sc, stamp);
            // The second raise, month 7 and 2.0 percent, is written here as literals, while
            // WriteInitialData takes its values from PayOf; a change to one doesn't reach the
            // other.
            ins.Set(u"COD_TNOM"_s, tnom)
                .Set(u"COD_GPRO"_s, gpro)
                .Set(u"COD_CARG"_s, QString::fromUtf16(pos.code))
                .Set(u"MES_AUME"_s, sc.raiseMonth)
                .Set(u"POR_AUME"_s, minimumWage ? sc.minimumWageRaise : sc.raise)
                .Set(u"OTR_AUME"_s, pos.otherRaise ? u"S"_s : u"N"_s)
                .Set(u"MES_OAUM"_s, pos.otherRaise ? 7 : 0)
                .Set(u"POR_OAUM"_s, pos.otherRaise ? 2.0 : 0.0)
                .Insert();
        }
    }

    // Writes one row per employee. Columns in the list that have no Set call, such as FEC_NOMB,
    // RES_NOMB, COD_MDEJ and FEC_FIJ5 to FEC_FIJ8, go in as NULL.
    void WriteInitialData(const Scenario& sc, const std::vector<Employee>& staff, const QString& stamp)
    {
        Inserter& ins = Table(u"NM_PREIN"_s,
                     Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, FEC_CORT, TIP_EMPL, COD_EMPL, NRO_CONT, "
                             u"SUE_BASI, CON_FIJ1, CON_FIJ2, CON_FIJ3, COD_TNOM, COD_GPRO, COD_CARG, COD_CCOS, COD_ARBO, "
                             u"IDE_ARBO, COD_NIV1, COD_NIV2, COD_NIV3, COD_NIV4, COD_NIV5, COD_NIV6, COD_NIV7, RMT_NIVE, "
                             u"MES_AUME, POR_AUME, MES_OAUM, POR_OAUM, FEC_SUEL, TIP_SALA, FEC_INGR, SEC_PRES, FEC_VENC, "
                             u"IND_SIND, COD_CENP, PRE_ESTA, CAR_PROY, RMT_PLAN, COD_ESCA, TIP_MANO, TIP_CARG, TIP_CONT, "
                             u"TIP_REMU, POR_REMU, FEC_CONT, TIP_RETE, FOR_PAGO, IND_ACTI, FEC_NOMB, RES_NOMB, FEC_POSE, "
                             u"RES_POSE, COD_MDEJ, RES_DEJA, FEC_DEJA, REG_CESA, FEC_CESA, FEC_VACA, FEC_ANTI, FEC_RESO, "
                             u"VAL_FIJ4, CAN_FIJ4, FEC_FIJ4, VAL_FIJ5, CAN_FIJ5, FEC_FIJ5, VAL_FIJ6, CAN_FIJ6, FEC_FIJ6, "
                             u"VAL_FIJ7, CAN_FIJ7, FEC_FIJ7, VAL_FIJ8, CAN_FIJ8, FEC_FIJ8, TIP_REGI, TIP_PENS"));
        const QDate cutOff(sc.year - 1, 12, 31);
        // Counts the rows of this scenario from 1 in staff order. As all scenarios of a company
        // share one staff list, an employee gets the same number in each.
        int slot = 0;
        for (const Employee& emp : staff) {
            const Position& pos = kPositions[emp.position];
            const Pay pay = PayOf(emp, sc);
            // Nobody can have a salary date before being hired: the start of the previous year
            // applies to older staff, the hiring date to those who came later.
            const QDate lastChange = std::max(emp.hired, QDate(sc.year - 1, 1, 1));
            // Cost centre 12 and area 3 give 123. The number is unique as long as the area has one
            // digit, and it goes into both COD_NIV3 and RMT_NIVE.
            const int node = emp.costCentre * 10 + emp.area;
            Key(ins, sc, stamp);
            // Dates that don't apply are NULL, such as FEC_VENC without a fixed term or FEC_CESA
            // with integral pay. COD_ESCA pads both parts to two digits, so grade 7 and step 3
            // give E0703. TIP_RETE becomes 2 only above a base salary of 10000000; exactly that
            // amount still gives 1.
            ins.Set(u"FEC_CORT"_s, Ts(cutOff))
                .Set(u"TIP_EMPL"_s, emp.fixedTerm ? u"T"_s : u"P"_s)
                .Set(u"COD_EMPL"_s, emp.code)
                .Set(u"NRO_CONT"_s, emp.contract)
                .Set(u"SUE_BASI"_s, pay.baseSalary)
                .Set(u"CON_FIJ1"_s, pay.transport)
                .Set(u"CON_FIJ2"_s, pay.commission)
                .Set(u"CON_FIJ3"_s, pay.food)
                .Set(u"COD_TNOM"_s, PayrollType(emp))
                .Set(u"COD_GPRO"_s, PayGroup(emp))
                .Set(u"COD_CARG"_s, QString::fromUtf16(pos.code))
                .Set(u"COD_CCOS"_s, emp.costCentre)
                .Set(u"COD_ARBO"_s, 1)
                .Set(u"IDE_ARBO"_s, u"01"_s)
                .Set(u"COD_NIV1"_s, sc.company)
                .Set(u"COD_NIV2"_s, emp.costCentre)
                .Set(u"COD_NIV3"_s, node)
                .Set(u"COD_NIV4"_s, 0)
                .Set(u"COD_NIV5"_s, 0)
                .Set(u"COD_NIV6"_s, 0)
                .Set(u"COD_NIV7"_s, 0)
                .Set(u"RMT_NIVE"_s, node)
                .Set(u"MES_AUME"_s, sc.raiseMonth)
                .Set(u"POR_AUME"_s, pay.raise)
                .Set(u"MES_OAUM"_s, pay.otherMonth)
                .Set(u"POR_OAUM"_s, pay.otherRaise)
                .Set(u"FEC_SUEL"_s, Ts(lastChange))
                .Set(u"TIP_SALA"_s, pay.integral ? u"I"_s : u"F"_s)
                .Set(u"FEC_INGR"_s, Ts(emp.hired))
                .Set(u"FEC_VENC"_s, emp.fixedTerm ? QVariant(Ts(QDate(sc.year, 12, 31))) : QVariant())
                .Set(u"IND_SIND"_s, emp.unionMember ? u"S"_s : u"N"_s)
                .Set(u"COD_CENP"_s, sc.company == 1 ? 1 : 2)
                .Set(u"PRE_ESTA"_s, u"A"_s)
                .Set(u"CAR_PROY"_s, emp.projected ? QString::fromUtf16(pos.promotesTo) : QStringLiteral(""))
                .Set(u"RMT_PLAN"_s, ++slot)
                .Set(u"COD_ESCA"_s, u"E%1%2"_s.arg(pos.grade, 2, 10, QChar(u'0')).arg(emp.step, 2, 10, QChar(u'0')))
                .Set(u"TIP_MANO"_s, pos.direct ? u"D"_s : u"I"_s)
                .Set(u"TIP_CARG"_s, QString::fromUtf16(pos.kind))
                .Set(u"TIP_CONT"_s, emp.fixedTerm ? u"F"_s : u"I"_s)
                .Set(u"TIP_REMU"_s, u"S"_s)
                .Set(u"POR_REMU"_s, 100.0)
                .Set(u"FEC_CONT"_s, Ts(emp.fixedTerm ? QDate(sc.year - 1, 1, 15) : emp.hired))
                .Set(u"TIP_RETE"_s, pay.baseSalary > 10000000 ? u"2"_s : u"1"_s)
                .Set(u"FOR_PAGO"_s, emp.cheque ? u"C"_s : u"T"_s)
                .Set(u"IND_ACTI"_s, u"S"_s)
                .Set(u"REG_CESA"_s, pay.integral ? u"N"_s : u"L"_s)
                .Set(u"FEC_CESA"_s, pay.integral ? QVariant() : QVariant(Ts(QDate(sc.year - 1, 2, 14))))
                .Set(u"FEC_VACA"_s, Ts(QDate(sc.year - 1, emp.vacationMonth, 1)))
                .Set(u"FEC_ANTI"_s, Ts(emp.hired))
                .Set(u"VAL_FIJ4"_s, emp.loan ? 120000.0 : 0.0)
                .Set(u"CAN_FIJ4"_s, emp.loan ? 12.0 : 0.0)
                .Set(u"FEC_FIJ4"_s, emp.loan ? QVariant(Ts(QDate(sc.year, 1, 31))) : QVariant())
                .Set(u"VAL_FIJ5"_s, 0.0)
                .Set(u"CAN_FIJ5"_s, 0.0)
                .Set(u"VAL_FIJ6"_s, 0.0)
                .Set(u"CAN_FIJ6"_s, 0.0)
                .Set(u"VAL_FIJ7"_s, 0.0)
                .Set(u"CAN_FIJ7"_s, 0.0)
                .Set(u"VAL_FIJ8"_s, 0.0)
                .Set(u"CAN_FIJ8"_s, 0.0)
                .Set(u"TIP_REGI"_s, pay.integral ? u"I"_s : u"O"_s)
                .Set(u"TIP_PENS"_s, u"N"_s)
                .Insert();
        }
    }

    // Writes the concept lines of each employee for the twelve months and adds every line to the
    // sums in the same step, so the derived tables agree with these rows.
    void WriteEmployeeBudget(const Scenario& sc, const std::vector<Employee>& staff, const QString& stamp,
                             DemoRandom& random, ScenarioSums& sums)
    {
        Inserter& ins = Table(u"NM_PREEM"_s,
                     Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, MES_PRES, COD_EMPL, NRO_CONT, "
                             u"COD_CONC, CAN_CONC, VAL_CONC, SEC_PRES"));
        for (const Employee& emp : staff) {
            const Position& pos = kPositions[emp.position];
            const QString position = QString::fromUtf16(pos.code);
            const Pay pay = PayOf(emp, sc);
            for (int month = 1; month <= 12; ++month) {
                const double salary = MonthlySalary(pay, sc, month);
                const double transport = pay.transport;
                // Writes one budget line and books it in the totals. All lines have to go through
                // here; a row inserted directly would be missing from the position and cost-centre
                // tables.
                auto line = [&](int conc, double quantity, double value) {
                    // Rounded before both the insert and the totals, so the totals are sums of the
                    // stored amounts and not of hidden fractions.
                    value = std::round(value);
                    Key(ins, sc, stamp);
                    ins.Set(u"MES_PRES"_s, month)
                        .Set(u"COD_EMPL"_s, emp.code)
                        .Set(u"NRO_CONT"_s, emp.contract)
                        .Set(u"COD_CONC"_s, conc)
                        .Set(u"CAN_CONC"_s, quantity)
                        .Set(u"VAL_CONC"_s, value)
                        .Insert();
                    sums.byConcept[conc] += value;
                    sums.conceptPositions.insert({conc, position});
                    // Same condition as PRE_MESE in WritePositionBudget, so a head row marked S is
                    // one that has month rows.
                    if (ConceptOf(conc).monthly)
                        sums.byConceptMonthPosition[{conc, month, position}] += value;
                    Sum& centre = sums.byCentreConcept[{emp.costCentre, conc}];
                    centre.quantity += quantity;
                    centre.value += value;
                    Sum& centrePosition = sums.byCentreConceptPosition[{emp.costCentre, conc, position}];
                    centrePosition.quantity += quantity;
                    centrePosition.value += value;
                };
                line(Sueldo, 30, salary);
                if (transport > 0)
                    line(Transporte, 30, transport);
                // The hours are drawn from the scenario's shared generator, only for positions
                // with overtime, so adding an employee or another draw shifts all later random
                // figures. A salary of 2400000 gives 10000 an hour; 10 hours at 1.25 give 125000.
                if (pos.overtime) {
                    const int hours = random.Between(4, 24);
                    line(HorasExtra, hours, salary / 240.0 * 1.25 * hours);
                }
                // The share is drawn anew each month, between 5 and 18 percent of that month's
                // salary.
                if (pos.commission)
                    line(Comisiones, 1, salary * random.Real(0.05, 0.18));
                if (pay.food > 0)
                    line(Alimentacion, 30, pay.food);
                // Integral pay gets none of these three concepts. With salary 2000000 and
                // transport 200000 the month carries 183260 for Cesantias and 21991 for Intereses,
                // rounded from 21991.2; June and December add 1100000 for Prima.
                if (!pay.integral) {
                    if (month == 6 || month == 12)
                        line(Prima, 15, (salary + transport) * 0.5);  // fifteen days, in June and December
                    line(Cesantias, 30, (salary + transport) * 0.0833);
                    line(Intereses, 1, (salary + transport) * 0.0833 * 0.12);
                }
                // Written for integral pay too, and based on the salary without transport: 2000000
                // gives 83400.
                line(Vacaciones, 1.25, salary * 0.0417);
            }
        }
    }

    // Writes the heads by concept, then their positions, then the month amounts. The heads come
    // first because Table() sends them when NM_PREDC is first used.
    void WritePositionBudget(const Scenario& sc, const QString& stamp, const ScenarioSums& sums)
    {
        Inserter& head = Table(u"NM_PRECR"_s,
                      Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, COD_CONC, VAL_PREA, SEC_PRES, PRE_MESE, TIP_CLAS"));
        // The map yields the concepts in ascending order, one head each, with the year's total
        // over all employees.
        for (const auto& [conc, value] : sums.byConcept) {
            const Concept& c = ConceptOf(conc);
            Key(head, sc, stamp);
            head.Set(u"COD_CONC"_s, conc)
                .Set(u"VAL_PREA"_s, value)
                .Set(u"PRE_MESE"_s, c.monthly ? u"S"_s : u"N"_s)
                .Set(u"TIP_CLAS"_s, QString::fromUtf16(c.tipClas))
                .Insert();
        }
        Inserter& positions = Table(u"NM_PREDC"_s,
                           Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, COD_CONC, COD_CARG, SEC_PRES"));
        for (const auto& [conc, position] : sums.conceptPositions) {
            Key(positions, sc, stamp);
            positions.Set(u"COD_CONC"_s, conc).Set(u"COD_CARG"_s, position).Insert();
        }
        Inserter& months = Table(u"NM_PREME"_s,
                        Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, COD_CONC, SEC_PRES, MES_PRES, "
                                u"COD_CARG, VAL_CLAS, VAL_PRES"));
        // Only monthly concepts occur here. For such a concept the amounts over all months and
        // positions add up to the VAL_PREA of its head.
        for (const auto& [key, value] : sums.byConceptMonthPosition) {
            const auto& [conc, month, position] = key;
            Key(months, sc, stamp);
            months.Set(u"COD_CONC"_s, conc)
                .Set(u"MES_PRES"_s, month)
                .Set(u"COD_CARG"_s, position)
                .Set(u"VAL_CLAS"_s, QString::fromUtf16(ConceptOf(conc).cls))
                .Set(u"VAL_PRES"_s, value)
                .Insert();
        }
    }

    // Writes the same totals at two levels, for monthly and other concepts alike: the rows by
    // position add up to the row of their centre and concept. Quantities are plain sums, so two
    // employees with 30 a month show 720 for the year.
    void WriteCostCentreBudget(const Scenario& sc, const QString& stamp, const ScenarioSums& sums)
    {
        Inserter& centres = Table(u"NM_PRCCO"_s,
                         Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, SEC_PRES, COD_CCOS, COD_CONC, CAN_CONC, VAL_CONC"));
        for (const auto& [key, sum] : sums.byCentreConcept) {
            const auto& [centre, conc] = key;
            Key(centres, sc, stamp);
            centres.Set(u"COD_CCOS"_s, centre)
                .Set(u"COD_CONC"_s, conc)
                .Set(u"CAN_CONC"_s, sum.quantity)
                .Set(u"VAL_CONC"_s, sum.value)
                .Insert();
        }
        Inserter& positions = Table(u"NM_PRECC"_s,
                           Columns(u"ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, ANO_PRES, SEC_PRES, COD_CCOS, COD_CONC, "
                                   u"CAN_CONC, VAL_CONC, COD_CARG"));
        for (const auto& [key, sum] : sums.byCentreConceptPosition) {
            const auto& [centre, conc, position] = key;
            Key(positions, sc, stamp);
            positions.Set(u"COD_CCOS"_s, centre)
                .Set(u"COD_CONC"_s, conc)
                .Set(u"CAN_CONC"_s, sum.quantity)
                .Set(u"VAL_CONC"_s, sum.value)
                .Set(u"COD_CARG"_s, position)
                .Insert();
        }
    }

    QSqlDatabase& db_;
    const DemoOptions& options_;
    // In order of first use, which is also the order of every flush; a container sorted by name
    // would send the tables in another order.
    std::vector<std::pair<QString, std::unique_ptr<Inserter>>> inserters_;
};

// Goes through the schema's table list, so tables the writer leaves empty are reported with 0. A
// table that can't be counted raises a failure instead of being left out.
QList<DemoTableCount> CountRows(QSqlDatabase& db)
{
    QList<DemoTableCount> counts;
    QSqlQuery query(db);
    for (const QString& table : SchemaTables()) {
        if (!query.exec(u"SELECT COUNT(*) FROM %1"_s.arg(table)) || !query.next())
            throw DemoFailure{u"%1: %2"_s.arg(table, query.lastError().text())};
        counts.append({table, query.value(0).toLongLong()});
    }
    return counts;
}

// What is wrong with the options besides the database's place, empty when nothing.
QString WrongOption(const DemoOptions& options)
{
    // Returns the message of the first failed check only. Both ends of the employee range are
    // allowed. The user code may not be blank, but its length is measured with any surrounding
    // spaces.
    if (options.passwordFile.trimmed().isEmpty())
        return u"No se indicó el archivo de contraseña del usuario de demostración."_s;
    if (options.employeesPerScenario < 1 || options.employeesPerScenario > DemoOptions::MaxEmployees)
        return u"El número de empleados por escenario debe estar entre 1 y %1."_s.arg(DemoOptions::MaxEmployees);
    if (options.userCode.trimmed().isEmpty() || options.userCode.size() > 8)
        return u"El código del usuario de demostración debe tener entre 1 y 8 caracteres."_s;
    if (options.userType.size() != 1)
        return u"El tipo del usuario de demostración debe ser una sola letra."_s;
    return QString();
}

// Read from the built-in catalogue and not from the database. Both entry points call it only after
// success, so a failed result lists no companies or scenarios.
void FillCatalog(DemoResult& result)
{
    for (const Company& c : kCompanies)
        result.companies.append({c.code, QString::fromUtf16(c.name), c.nit});
    for (const Scenario& sc : kScenarios)
        result.scenarios.append({sc.company, sc.year, sc.sequence, sc.partial});
}

// Removes the database with SQLite's side files; those that don't exist are simply skipped. It has
// to run after the connection is gone. An interruption half-way leaves the main file, and the next
// run then refuses the name.
void RemoveDatabaseFiles(const QString& path)
{
    QFile::remove(path + u"-wal"_s);
    QFile::remove(path + u"-shm"_s);
    QFile::remove(path + u"-journal"_s);
    QFile::remove(path);
}

}  // namespace

// Claims the file name, gets the password and its hash, then fills the file through a connection
// of its own. From the moment the name is claimed, each reported failure removes the database
// files again, while a password file created on the way stays.
DemoResult GenerateDemo(const QString& path, const DemoOptions& options)
{
    DemoResult result;
    result.databasePath = path;
    result.userCode = options.userCode;
    result.userType = options.userType;
    result.passwordFile = options.passwordFile;
    // Marks the shared result as failed and returns a copy, so fields filled earlier, such as
    // passwordCreated, still reach the caller.
    auto fail = [&result](const QString& message) {
        result.ok = false;
        result.error = message;
        return result;
    };

    if (path.trimmed().isEmpty())
        return fail(u"No se indicó la ruta de la base de datos de demostración."_s);
    if (const QString wrong = WrongOption(options); !wrong.isEmpty())
        return fail(wrong);

    const QFileInfo info(path);
    // exists() follows links and is false for a link whose target is missing, so the link itself
    // is tested as well.
    if (info.exists() || info.isSymLink())
        return fail(u"La base de datos \"%1\" ya existe; no se sobrescribe."_s.arg(path));
    // SQLite ties these files to a database by name alone and would try to apply an old one to the
    // new file.
    for (const QString& suffix : {u"-wal"_s, u"-journal"_s}) {
        if (QFileInfo::exists(path + suffix))
            return fail(u"Junto a \"%1\" hay un archivo \"%2\" de una base de datos anterior; retírelo o elija otro nombre."_s
                            .arg(path, path + suffix));
    }
    if (!QDir().mkpath(info.absolutePath()))
        return fail(u"No se puede crear la carpeta \"%1\" de la base de datos."_s.arg(info.absolutePath()));
    {
        // Claims the name (fails when someone created the file in the meantime), readable by
        // its owner only: it holds the password hashes, and SQLite gives its -wal and -shm
        // files the same mode.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Saved at once, because the existence check that follows may change errno.
            const int error = errno;
            if (QFileInfo::exists(path))
                return fail(u"La base de datos \"%1\" ya existe; no se sobrescribe."_s.arg(path));
            return fail(u"No se puede crear la base de datos \"%1\": %2."_s
                            .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
        ::close(fd);
    }

    // Done only after the name is claimed, so a path that can't be used doesn't leave a new
    // password file behind.
    PasswordFileResult password = ReadOrCreatePasswordFile(options.passwordFile);
    if (!password.ok) {
        RemoveDatabaseFiles(path);
        return fail(password.error);
    }
    result.passwordCreated = password.created;
    const QByteArray hash = HashPassword(password.password);
    // The plain password isn't needed past this point; only the hash goes on to the writer.
    WipeSecret(password.password);
    if (hash.isEmpty()) {
        RemoveDatabaseFiles(path);
        return fail(u"No se pudo calcular el hash de la contraseña del usuario de demostración."_s);
    }

    // Qt keeps connections in one list by name, and adding a used name replaces the earlier
    // connection. The counter gives each call its own name, also when calls overlap in several
    // threads.
    static QAtomicInt connectionCounter;
    const QString connection = u"nv_schema_demo_%1"_s.arg(connectionCounter.fetchAndAddRelaxed(1));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        // The file exists already but is empty, which SQLite accepts as a new database.
        db.setDatabaseName(path);
        try {
            if (!db.open())
                throw DemoFailure{u"no se puede abrir (%1)"_s.arg(db.lastError().text())};
            {
                QSqlQuery pragma(db);
                if (!pragma.exec(u"PRAGMA journal_mode=WAL"_s) || !pragma.next()
                    || pragma.value(0).toString().compare(u"wal"_s, Qt::CaseInsensitive) != 0)
                    throw DemoFailure{u"no se pudo activar el diario WAL"_s};
            }
            Exec(db, u"PRAGMA synchronous=NORMAL"_s);
            // SQLite ignores this setting inside a transaction and keeps it per connection, so it
            // has to come before transaction().
            Exec(db, u"PRAGMA foreign_keys=ON"_s);
            QString schemaError;
            if (!CreateSchema(db, &schemaError))
                throw DemoFailure{schemaError};
            if (!db.transaction())
                throw DemoFailure{db.lastError().text()};
            try {
                // The writer is a temporary, so its prepared statements are destroyed before the
                // commit, or before the rollback when it throws.
                DemoWriter(db, options).WriteAll(hash);
            } catch (...) {
                db.rollback();
                throw;
            }
            if (!db.commit())
                throw DemoFailure{db.lastError().text()};
            // Counted after the commit but still within the protected block, so a failure here
            // also discards the new file.
            result.tableCounts = CountRows(db);
        } catch (const DemoFailure& failure) {
            error = failure.message;
        }
        db.close();
    }
    // Qt requires that no QSqlDatabase or query of the connection is left at this point, which is
    // why the block above ends first.
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty()) {
        RemoveDatabaseFiles(path);
        return fail(u"No se pudo crear la base de datos de demostración \"%1\": %2"_s.arg(path, error));
    }

    FillCatalog(result);
    result.ok = true;
    return result;
}

// Works inside an existing database, so a failure can't be undone by deleting a file: schema,
// login role and rows share one transaction. The password file is touched only after the server
// has answered and shown none of the suite's tables.
DemoResult GenerateDemoOnServer(const QStringList& connectionParams, const DemoOptions& options)
{
    DemoResult result;
    result.databasePath = db::ServerLocation(connectionParams);
    result.userCode = options.userCode;
    result.userType = options.userType;
    result.passwordFile = options.passwordFile;
    auto fail = [&result](const QString& message) {
        result.ok = false;
        result.error = message;
        return result;
    };
    if (const QString wrong = WrongOption(options); !wrong.isEmpty())
        return fail(wrong);
    QStringList parsed;
    // The location made from the parameters is parsed back, so a list that doesn't form a server
    // location, or names another kind of server, stops before any connection is tried.
    if (!db::ParseServerLocation(result.databasePath, parsed) || !db::IsPgLocation(result.databasePath))
        return fail(u"La base de datos de demostración en un servidor debe ser de PostgreSQL (DriverID=PG)."_s);
    if (QString down; !db::PingServer(connectionParams, &down))
        return fail(down);

    static QAtomicInt connectionCounter;
    const QString connection = u"nv_schema_demo_pg_%1"_s.arg(connectionCounter.fetchAndAddRelaxed(1));
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, connection);
        // Finds a parameter by name without regard to case; the first match wins and a missing one
        // gives an empty text. The value is everything after the first equals sign, so
        // "DATABASE=a=b" gives "a=b".
        auto param = [&](const char16_t* name) {
            for (const QString& line : connectionParams)
                if (line.section(u'=', 0, 0).trimmed().compare(QStringView(name), Qt::CaseInsensitive) == 0)
                    return line.section(u'=', 1).trimmed();
            return QString();
        };
        db.setHostName(param(u"SERVER"));
        // Left unset when the parameter is missing, so the driver uses its default port.
        if (!param(u"PORT").isEmpty())
            db.setPort(param(u"PORT").toInt());
        db.setDatabaseName(param(u"DATABASE"));
        db.setUserName(param(u"USER_NAME"));
        // The administrator's password comes from libpq's own password file, or peer or trust.
        db.setConnectOptions(u"connect_timeout=5"_s);
        try {
            if (!db.open())
                throw DemoFailure{u"no se puede conectar (%1)"_s.arg(db.lastError().databaseText().trimmed())};
            {
                QSqlQuery existing(db);
                QStringList names;
                for (const QString& table : SchemaTables())
                    names.append(u"'"_s + table.toLower() + u"'"_s);
                if (!existing.exec(u"SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                                   u"AND table_name IN (%1)"_s.arg(names.join(u", "_s)))
                    || !existing.next())
                    throw DemoFailure{existing.lastError().text()};
                // A single table of the schema is enough to refuse, even if the others are
                // missing.
                if (existing.value(0).toInt() > 0)
                    throw DemoFailure{u"ya tiene las tablas de la suite; no se sobrescribe"_s};
            }
            PasswordFileResult password = ReadOrCreatePasswordFile(options.passwordFile);
            if (!password.ok)
                throw DemoFailure{password.error};
            result.passwordCreated = password.created;
            // Tables, roles, data and the demo user's login role: all or nothing.
            if (!db.transaction()) {
                // Each way out from here has to clear the plain password, which is kept longer
                // than for SQLite because the login role is made from it.
                WipeSecret(password.password);
                throw DemoFailure{db.lastError().text()};
            }
            try {
                QString step;
                // The role is attempted only once the schema exists, and step holds the message of
                // whichever failed. PostgreSQL can roll back created tables and roles, so both
                // belong inside the transaction.
                if (!CreateSchema(db, &step, false) || !CreateLoginRole(db, options.userCode, password.password, &step))
                    throw DemoFailure{step};
                WipeSecret(password.password);
                // The empty hash makes WriteUser store NULL in HSH_CLAV.
                DemoWriter(db, options).WriteAll(QByteArray());
            } catch (...) {
                // Covers a failure in the schema or the role, before the wipe above was reached;
                // after a failure in the writer it merely repeats it.
                WipeSecret(password.password);
                db.rollback();
                throw;
            }
            if (!db.commit())
                throw DemoFailure{db.lastError().text()};
            result.tableCounts = CountRows(db);
        } catch (const DemoFailure& failure) {
            error = failure.message;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty())
        return fail(u"No se pudo crear la base de datos de demostración \"%1\": %2"_s.arg(result.databasePath, error));
    FillCatalog(result);
    result.ok = true;
    return result;
}

}  // namespace schema
