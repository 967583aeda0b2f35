#include "platform/rtl/IniFile.h"

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace rtl {

namespace {

// Files written for the original platform name folders and files in any letter case; when the
// exact name is missing, each part is looked up without regard to case.
QString resolveName(const QString &fileName)
{
    // An exact match wins, before any separator is changed or folder listed.
    if (fileName.isEmpty() || QFileInfo::exists(fileName))
        return fileName;
    QString name = fileName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo::exists(name))
        return name;
    const bool absolute = name.startsWith(QLatin1Char('/'));
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Relative names are resolved from the current folder.
    QString current = absolute ? QStringLiteral("/") : QStringLiteral(".");
    for (const QString &part : parts) {
        const QDir dir(current);
        QString found;
        // The exact spelling is tried first, so a folder holding both "Data" and "DATA" gives the
        // one asked for.
        if (QFileInfo::exists(dir.filePath(part))) {
            found = part;
        } else {
            const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    found = e;
                    break;
                }
        }
        // One part without a match ends the search; the unchanged name is returned and opening it
        // then fails as for a missing file.
        if (found.isEmpty())
            return fileName;
        current = dir.filePath(found);
    }
    return current;
}

// UTF-16 or UTF-8 with their byte-order marks, UTF-8 without one when the bytes are valid
// UTF-8, and the original platform's single-byte code page otherwise.
QString decode(const QByteArray &bytes)
{
    // The byte-order marks are tested before the plain UTF-8 attempt and cut off, so that they
    // don't end up in the first line.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder dec(QStringDecoder::Utf16LE);
        return dec(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder dec(QStringDecoder::Utf16BE);
        return dec(bytes.mid(2));
    }
    // Stateless makes a sequence cut off at the end of the data count as an error instead of being
    // held back for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = utf8(bytes);
    if (!utf8.hasError())
        return s;
    return Windows1252ToQString(bytes);
}

// A value in matching double or single quotes loses them, as the platform's reader does.
QString unquote(const QString &v)
{
    // The size check keeps a lone quote character from being taken as both opening and closing
    // quote.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    if (fileName.isEmpty())
        return;
    QFile file(resolveName(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return; // a missing or unreadable file holds nothing: every read gives its default
    const QString text = decode(file.readAll());
    QString section;
    bool inSection = false;
    const qsizetype len = text.size();
    qsizetype i = 0;
    while (i < len) {
        const qsizetype start = i;
        while (i < len && text[i] != u'\r' && text[i] != u'\n')
            ++i;
        const QString line = Trim(text.mid(start, i - start));
        while (i < len && (text[i] == u'\r' || text[i] == u'\n'))
            ++i;
        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            qsizetype close = line.indexOf(u']');
            section = Trim(line.mid(1, close < 0 ? -1 : close - 1));
            inSection = true;
            m_sections.insert(section.toCaseFolded());
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (!inSection || eq <= 0)
            continue;
        const QString key = Trim(line.left(eq));
        if (key.isEmpty())
            continue;
        const QString name = fold(section, key);
        if (!m_values.contains(name))
            m_values.insert(name, unquote(Trim(line.mid(eq + 1))));
    }
}

QString TIniFile::fold(const QString &section, const QString &key)
{
    // No section name holds a line break, so the pair cannot be mistaken for another.
    return section.toCaseFolded() + u'\n' + key.toCaseFolded();
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    const auto it = m_values.constFind(fold(section, key));
    return it == m_values.constEnd() ? def : *it;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    // A missing key yields an empty text, which fails to parse and so gives the default.
    QString text = ReadString(section, key, QString());
    // Turns "0x1F" into "$1F"; a bare "0x" is left as it is and gives the default.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text = QLatin1Char('$') + text.mid(2);
    return StrToIntDef(text, def);
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // Goes through the integer read, so words such as "true" don't parse and give the default.
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return m_sections.contains(section.toCaseFolded());
}

} // namespace rtl
