// Record counters (GN_CORMT), the flag journal (GN_DLOGF and its text file) and free file names.
#include "support/UGnLibre.h"

#include "platform/data/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/Database.h"
#include "platform/suite/Query.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <numeric>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace support {

namespace {

// The sequential form's number is a 16-bit signed count.
constexpr int kLastSequence = 32767;
constexpr int kRandomNames = 100;

bool plainIdentifier(const QString &name)
{
    // Anchored at the very end: "$" alone would let a final line break through.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(u"[A-Za-z_][A-Za-z0-9_]*"_s));
    return re.match(name).hasMatch();
}

// The counter's read and write as one unit that holds the counter's lock: concurrent
// callers wait for each other instead of drawing the same number. Inside a transaction of
// the caller's, the statements simply join it.
class CounterTransaction
{
public:
    explicit CounterTransaction(db::TADConnection &connection) : m_connection(connection)
    {
        if (m_connection.InTransaction())
            return;
        m_connection.CheckActive();
        if (m_connection.IsSQLite()) {
            // Takes the database's write lock now, before the reads.
            m_connection.ExecSQL(u"BEGIN IMMEDIATE"_s);
            m_native = true;
        } else {
            m_connection.StartTransaction();
        }
        m_own = true;
        try {
            const QString lock = lockStatement(rtl::UpperCase(m_connection.DriverName()));
            if (!lock.isEmpty())
                m_connection.ExecSQL(lock);
        } catch (...) {
            rollback();
            throw;
        }
    }
    ~CounterTransaction()
    {
        try {
            rollback();
        } catch (const rtl::Exception &) {
            // the statement's own error is the one the caller sees
        }
    }
    void Commit()
    {
        if (!m_own)
            return;
        m_own = false;
        if (m_native)
            m_connection.ExecSQL(u"COMMIT"_s);
        else
            m_connection.Commit();
    }

private:
    // Readers may go on; a second drawer waits until the first one commits.
    static QString lockStatement(const QString &driver)
    {
        if (driver == u"PG"_s || driver == u"ORA"_s)
            return u"LOCK TABLE GN_CORMT IN EXCLUSIVE MODE"_s;
        if (driver == u"MSSQL"_s)
            return u"SELECT COUNT(*) FROM GN_CORMT WITH (TABLOCKX, HOLDLOCK) WHERE 1 = 0"_s;
        return QString();
    }
    void rollback()
    {
        if (!m_own)
            return;
        m_own = false;
        if (m_native)
            m_connection.ExecSQL(u"ROLLBACK"_s);
        else
            m_connection.Rollback();
    }

    db::TADConnection &m_connection;
    bool m_own = false;
    bool m_native = false;
};

// True when someone else holds the file: read-only for everyone (a superuser ignores the
// permission bits, a read-only file must still count as held), cannot be opened with
// `access`, or carries a lock of another holder. Linux has no share modes, so the locks that
// cooperating programs take stand for them: any flock lock of another open file, or an fcntl
// lock of another process. Closing the probe drops fcntl locks this process holds on the file.
bool heldByOthers(const QString &fileName, int access)
{
    const QByteArray path = QFile::encodeName(fileName);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return true;
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return true;
    const int fd = ::open(path.constData(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return true;
    bool held = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        held = true;
    else
        ::flock(fd, LOCK_UN);
    if (!held) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = 0;
        lock.l_len = 0;
        if (::fcntl(fd, F_GETLK, &lock) != 0 || lock.l_type != F_UNLCK)
            held = true;
    }
    ::close(fd);
    return held;
}

// A name is taken by a file or by a folder.
bool nameExists(const QString &fileName)
{
    return !fileName.isEmpty() && QFileInfo::exists(fileName);
}

} // namespace

int32_t TDtmGnLibre::GenerarRMT(const rtl::OleVariant &pDataIn)
{
    const rtl::Variant &key = pDataIn.Deref();
    if (!key.IsArray() || key.ArrayCount() != 3)
        throw rtl::EVariantTypeCastError(
            u"La clave del contador debe ser una matriz de tres elementos (empresa, tabla, columna)."_s);
    const int16_t company = int16_t(key[0].AsInteger());
    const QString table = key[1].AsString();
    const QString column = key[2].AsString();
    // Both names enter the statement text.
    if (!plainIdentifier(table))
        throw rtl::Exception(u"Nombre de tabla no válido para el contador: '%1'."_s.arg(table));
    if (!plainIdentifier(column))
        throw rtl::Exception(u"Nombre de columna no válido para el contador: '%1'."_s.arg(column));

    const auto query = std::make_unique<suite::SQuery>();
    query->SetDatabase(DBGnLibre);
    CounterTransaction transaction(*DBGnLibre);

    query->Close();
    query->SetSQLText(u" SELECT RMT_MAXI  FROM GN_CORMT  WHERE (COD_EMPR = :P_COD_EMPR) AND "
                      u" (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "_s);
    query->ParamByName(u"P_COD_EMPR"_s).SetAsInteger(company);
    query->ParamByName(u"P_NOM_TABL"_s).SetAsString(table);
    query->Open();
    const bool stored = !query->IsEmpty();
    const int32_t storedMax = stored ? query->FieldByName(u"RMT_MAXI"_s)->AsInteger() : 0;

    query->Close();
    query->SetSQLText(u" SELECT MAX ("_s + column + u") AS SECUENCIAL "_s + u" FROM "_s + table
                      + u" WHERE (COD_EMPR = :P_COD_EMPR) "_s);
    query->ParamByName(u"P_COD_EMPR"_s).SetAsInteger(company);
    query->Open();
    const data::TField *secuencial = query->FieldByName(u"SECUENCIAL"_s);
    const int32_t columnMax = secuencial->IsNull() ? 0 : secuencial->AsInteger();

    int32_t number;
    query->Close();
    if (!stored) {
        number = columnMax + 1;
        query->SetSQLText(u" INSERT INTO GN_CORMT  VALUES (:P_COD_EMPR, UPPER (:P_NOM_TABL), :P_RMT_MAXI) "_s);
        query->ParamByName(u"P_COD_EMPR"_s).SetAsInteger(company);
        query->ParamByName(u"P_NOM_TABL"_s).SetAsString(table);
        query->ParamByName(u"P_RMT_MAXI"_s).SetAsInteger(number);
    } else {
        number = storedMax < columnMax ? columnMax + 1 : storedMax + 1;
        query->SetSQLText(u" UPDATE GN_CORMT SET RMT_MAXI = :P_RMT_MAXI  WHERE (COD_EMPR = :P_COD_EMPR) AND "
                          u" (UPPER (NOM_TABL) = UPPER (:P_NOM_TABL)) "_s);
        query->ParamByName(u"P_RMT_MAXI"_s).SetAsInteger(number);
        query->ParamByName(u"P_COD_EMPR"_s).SetAsInteger(company);
        query->ParamByName(u"P_NOM_TABL"_s).SetAsString(table);
    }
    query->ExecSQL();
    transaction.Commit();
    return number;
}

void TDtmGnLibre::InicBanderas(const QString &pStArchivoBanderas, suite::SDatabase *pDataBase,
                               const QString &pStCodUsua, rtl::TDate pDtFecProc)
{
    if (!pDataBase)
        throw rtl::Exception(u"No se indicó la conexión a la base de datos para el registro de banderas."_s);
    // A second start ends the running journal first: one flag file at a time.
    if (gBoBanderasAbierto || gQrTemporalB)
        CerrarBanderas(0, 0);

    // A folder that cannot be made shows in the open's error.
    const QString folder = rtl::ExtractFilePath(pStArchivoBanderas);
    if (!folder.isEmpty())
        rtl::ForceDirectories(folder);
    // Appending keeps the flags of earlier runs, as GN_DLOGF keeps their rows.
    gTxArcBand.AssignFile(pStArchivoBanderas);
    gTxArcBand.Append();
    gBoBanderasAbierto = true;

    pointQueriesAt(pDataBase, false);

    gQrTemporalB = new suite::SQuery();
    gQrTemporalB->SetName(u"gQrTemporalB"_s);
    gQrTemporalB->SetDatabase(DBGnLibre);
    // Owned by nobody, so that the starts' repointing passes it by; it still goes with us.
    suite::SQuery *journalQuery = gQrTemporalB;
    connect(this, &QObject::destroyed, journalQuery, [journalQuery] { delete journalQuery; });

    if (gStCodProg.isEmpty())
        gStCodProg = programFromExecutable();
    if (gStCodUsua.isEmpty())
        gStCodUsua = pStCodUsua;
    gDtFecProc = pDtFecProc;
    gDataIB = rtl::Variant::Array({rtl::Variant(int16_t(gSmCodigoEmpresa)), rtl::Variant(u"GN_DLOGF"_s),
                                   rtl::Variant(u"RMT_FLAG"_s)});
}

void TDtmGnLibre::GenerarBandera(const QString &pStMenBand)
{
    gTxArcBand.Writeln(pStMenBand);
    if (!gQrTemporalB)
        throw rtl::EInOutError(u"Error de E/S 103: el registro de banderas no está abierto"_s, 103);
    gQrTemporalB->Close();
    gQrTemporalB->SQL().Clear();
    // The runs of blanks are the statement's own.
    gQrTemporalB->SetSQLText(
        u"INSERT INTO GN_DLOGF(ACT_USUA, ACT_HORA, ACT_ESTA,                      COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG,                      FEC_PROC, RMT_FLAG, TXT_FLAG )               VALUES(:PSTACT_USUA, :PDTACT_HORA,                      :PSTACT_ESTA, :PSMCOD_EMPR,                      :PINRMT_LOGP,                                    :PSTCOD_USUA, :PSTCOD_PROG,                      :PDTFEC_PROC, :PINRMT_FLAG,                      :PSTTXT_FLAG ) "_s);
    gQrTemporalB->ParamByName(u"PSTACT_USUA"_s).SetAsString(gStCodUsua);
    gQrTemporalB->ParamByName(u"PDTACT_HORA"_s).SetAsDateTime(rtl::Now());
    gQrTemporalB->ParamByName(u"PSTACT_ESTA"_s).SetAsString(u"A"_s);
    gQrTemporalB->ParamByName(u"PSMCOD_EMPR"_s).SetAsSmallInt(gSmCodigoEmpresa);
    gQrTemporalB->ParamByName(u"PINRMT_LOGP"_s).SetAsInteger(gInRmtLogP);
    gQrTemporalB->ParamByName(u"PSTCOD_USUA"_s).SetAsString(gStCodUsua);
    gQrTemporalB->ParamByName(u"PSTCOD_PROG"_s).SetAsString(gStCodProg);
    gQrTemporalB->ParamByName(u"PDTFEC_PROC"_s).SetAsDateTime(gDtFecProc);
    gQrTemporalB->ParamByName(u"PINRMT_FLAG"_s).SetAsInteger(GenerarRMT(gDataIB));
    gQrTemporalB->ParamByName(u"PSTTXT_FLAG"_s).SetAsString(pStMenBand);
    gQrTemporalB->ExecSQL();
}

void TDtmGnLibre::CerrarBanderas(rtl::TDateTime pDtHorInic, rtl::TDateTime pDtHorFina)
{
    Q_UNUSED(pDtHorInic);
    Q_UNUSED(pDtHorFina);
    auto release = [this] {
        gBoBanderasAbierto = false;
        delete gQrTemporalB;
        gQrTemporalB = nullptr;
    };
    try {
        if (gBoBanderasAbierto)
            gTxArcBand.CloseFile();
    } catch (...) {
        // The file is closed even when its last write failed: the journal must not stay half open.
        release();
        throw;
    }
    release();
}

QString TDtmGnLibre::GenerarSecuenciaArchivo(const QString &pStFileName, bool pBoUseExist)
{
    const QString folder = rtl::ExtractFilePath(pStFileName);
    const QString extension = rtl::ExtractFileExt(pStFileName);
    const QString fileName = rtl::ExtractFileName(pStFileName);
    const QString base = fileName.left(fileName.size() - extension.size());
    for (int number = 1; number <= kLastSequence; ++number) {
        const QString candidate = rtl::Format(u"%s%s_%s%s"_s,
                                              {rtl::Variant(folder), rtl::Variant(base),
                                               rtl::Variant(rtl::Format(u"%.3d"_s, {rtl::Variant(number)})),
                                               rtl::Variant(extension)});
        if (!nameExists(candidate))
            return candidate;
        if (pBoUseExist && !ArchivoenUso(candidate))
            return candidate;
    }
    throw rtl::Exception(u"No hay un nombre de archivo libre para %1: los números del 1 al %2 ya están en uso."_s
                             .arg(pStFileName, QString::number(kLastSequence)));
}

void TDtmGnLibre::GenerarSecuenciaArchivo(const QString &pStFileName, const QString &pStFileExt,
                                          QString &pStArchivoError)
{
    // Seeded from the clock at every call; each of the names is tried at most once, so the
    // search ends.
    const auto clock = quint64(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const quint32 seed[2] = {quint32(clock), quint32(clock >> 32)};
    QRandomGenerator generator(seed, 2);
    std::array<int, kRandomNames> numbers;
    std::iota(numbers.begin(), numbers.end(), 0);
    for (int i = kRandomNames - 1; i > 0; --i)
        std::swap(numbers[size_t(i)], numbers[size_t(generator.bounded(i + 1))]);
    for (const int number : numbers) {
        pStArchivoError = pStFileName + rtl::FormatFloat(u"00#"_s, number) + u"."_s + pStFileExt;
        if (!nameExists(pStArchivoError))
            return;
        if (!heldByOthers(pStArchivoError, O_WRONLY))
            return;
    }
    throw rtl::Exception(u"No hay un nombre de archivo libre: los %1 nombres de "_s.arg(kRandomNames) + pStFileName
                         + u"000."_s + pStFileExt + u" a "_s + pStFileName + u"099."_s + pStFileExt
                         + u" existen y están en uso."_s);
}

bool TDtmGnLibre::ArchivoenUso(const QString &pStFileName) const
{
    if (!nameExists(pStFileName))
        return false;
    return heldByOthers(pStFileName, O_RDWR);
}

} // namespace support
