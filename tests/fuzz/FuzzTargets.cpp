/*
 * Turns raw bytes into the input of one reader or formatter per function and traps when a checked
 * property of the answer fails. Text enters through text() as UTF-8, and check() is the common
 * exit for a broken property. An exception that a target catches counts as a valid refusal; one
 * that escapes ends the run.
 */
#include "FuzzTargets.h"

#include "platform/data/XmlPacket.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/Ugnproce.h"
#include "scenario_copy/CNmTavex.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace fuzz {

namespace {

QString text(const uint8_t *data, size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
}

void check(bool property)
{
    // Unlike assert, the trap stays active when NDEBUG is defined.
    if (!property)
        __builtin_trap();
}

} // namespace

void Parameters(const uint8_t *data, size_t size)
{
    QString s = text(data, size);
    tavex::SepararParametros(s);
    check(bool(suite::gSlParams));
    for (const QString &item : suite::gSlParams->Lines()) {
        check(!rtl::UpperCase(item).startsWith(QStringLiteral("AND")));
        check(item == rtl::Trim(item));
    }
}

void NumberPattern(const uint8_t *data, size_t size)
{
    long double value = 0;
    // Short input fills only the first bytes of the zeroed value: 4 bytes give n = 4 and an empty
    // pattern.
    const size_t n = std::min(size, size_t(10));
    std::memcpy(&value, data, n);
    const QString pattern = text(data + n, size - n);
    try {
        const QString out = rtl::FormatFloat(pattern, value);
        // Bounds the growth of the output: a pattern of 5 characters may give at most 84.
        check(out.size() <= 4 * pattern.size() + 64);
    } catch (const rtl::Exception &) {
    }
}

void DatePattern(const uint8_t *data, size_t size)
{
    double value = 0;
    const size_t n = std::min(size, sizeof value);
    std::memcpy(&value, data, n);
    const QString pattern = text(data + n, size - n);
    try {
        rtl::FormatDateTime(pattern, value);
    } catch (const rtl::Exception &) {
    }
}

void CommaText(const uint8_t *data, size_t size)
{
    rtl::TStringList list;
    list.SetCommaText(text(data, size));
    rtl::TStringList back;
    back.SetCommaText(list.CommaText());
    // Compares the items, not the text, because the input may spell the same list differently from
    // CommaText.
    check(back.Lines() == list.Lines());
}

void XmlPacket(const uint8_t *data, size_t size)
{
    data::TDataPacket packet;
    try {
        packet = data::ParseXmlPacket(text(data, size));
    } catch (const rtl::EDatabaseError &) {
        // A refused packet is a valid end. The second parse stands outside the try, so output that
        // cannot be read back is not excused.
        return;
    }
    // What was read is written so that it reads back.
    const data::TDataPacket again = data::ParseXmlPacket(data::WriteXmlPacket(packet));
    check(again.RowCount() == packet.RowCount() && again.ColumnCount() == packet.ColumnCount());
}

void IniFile(const uint8_t *data, size_t size)
{
    static const QString path = QDir::temp().filePath(QStringLiteral("nv_fuzz_%1.ini").arg(getpid()));
    {
        // The inner block closes the file, and so flushes it, before TIniFile reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const rtl::TIniFile ini(path);
    ini.SectionExists(QStringLiteral("VERSION"));
    ini.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65"));
    ini.ReadInteger(QStringLiteral("a"), QStringLiteral("b"), 0);
}

} // namespace fuzz
