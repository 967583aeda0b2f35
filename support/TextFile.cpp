/*
 * Writes lines through a QFile and flushes after each one, so a failed write is raised by the
 * Writeln that caused it. AssignFile only keeps the name; open() makes a new QFile and stores it
 * in m_file only once it has opened. CloseFile leaves the name in place, so Rewrite or Append can
 * open the same file again.
 */
#include "support/TextFile.h"

#include "platform/rtl/Windows1252.h"
#include "platform/rtl/Exceptions.h"

#include <cerrno>

using namespace Qt::StringLiterals;

namespace support {

namespace {

constexpr int kFileNotOpen = 103;

[[noreturn]] void notOpen()
{
    throw rtl::EInOutError(u"Error de E/S 103: el archivo no está abierto"_s, kFileNotOpen);
}

[[noreturn]] void ioError(const QFile &file, const QString &what)
{
    // Callers zero errno first, so a value here belongs to their operation. Failures that set
    // none, such as an empty file name, are reported as 5.
    const int code = errno != 0 ? errno : 5;
    throw rtl::EInOutError(u"Error de E/S %1 al %2 el archivo %3: %4"_s
                               .arg(code).arg(what, file.fileName(), file.errorString()),
                           code);
}

} // namespace

TTextFile::TTextFile() = default;

// Closes without raising, unlike CloseFile.
TTextFile::~TTextFile()
{
    if (m_file)
        m_file->close();
}

void TTextFile::AssignFile(const QString &fileName)
{
    if (IsOpen())
        m_file->close();
    m_file.reset();
    m_fileName = fileName;
}

bool TTextFile::IsOpen() const { return m_file && m_file->isOpen(); }

void TTextFile::Rewrite() { open(true); }

void TTextFile::Append() { open(false); }

void TTextFile::open(bool truncate)
{
    if (IsOpen())
        m_file->close();
    auto file = std::make_unique<QFile>(m_fileName);
    const QIODevice::OpenMode mode =
        QIODevice::WriteOnly | (truncate ? QIODevice::Truncate : QIODevice::Append);
    errno = 0;
    if (m_fileName.isEmpty() || !file->open(mode))
        ioError(*file, u"abrir"_s);
    m_file = std::move(file);
}

void TTextFile::Writeln(const QString &text)
{
    if (!IsOpen())
        notOpen();
    QByteArray bytes = rtl::QStringToWindows1252(text);
    bytes.append("\r\n", 2);
    errno = 0;
    if (m_file->write(bytes) != bytes.size() || !m_file->flush())
        ioError(*m_file, u"escribir en"_s);
}

void TTextFile::CloseFile()
{
    if (!IsOpen())
        notOpen();
    errno = 0;
    const bool flushed = m_file->flush();
    // Closed even when the flush failed; the error is raised afterwards.
    m_file->close();
    if (!flushed)
        ioError(*m_file, u"cerrar"_s);
}

} // namespace support
