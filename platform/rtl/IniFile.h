#pragma once

#include "platform/rtl/RtlExport.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace rtl {

// Windows initialisation file: [section] and NAME=value lines, read once when made.
// Sections and keys are matched without regard to letter case; a missing file, section or
// key gives the default. Lines end in CR LF or LF; the text is UTF-8 (with or without its
// byte-order mark), UTF-16 with its mark, or else Windows-1252. Names and values are trimmed
// and a value in matching quotes loses them; lines starting with ';' are comments. When the
// exact file name is missing, one that differs only in letter case (or uses '\\') is read.
class RTL_API TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    QString FileName() const { return m_fileName; }
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Decimal, $hex or 0x hex; anything else gives the default.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool ReadBool(const QString &section, const QString &key, bool def) const; // integer, 0 is false
    bool SectionExists(const QString &section) const;

private:
    // Sections and "section=key" pairs by their case-folded names, so that reading stays
    // linear in the size of the file; the first value of a repeated key wins.
    static QString fold(const QString &section, const QString &key);
    QString m_fileName;
    QHash<QString, QString> m_values;
    QSet<QString> m_sections;
};

} // namespace rtl
