#pragma once

#include "platform/rtl/RtlExport.h"

#include <QString>
#include <QStringList>

namespace rtl {

// Windows initialisation file: [section] and NAME=value lines, read once when made.
// Sections and keys are matched without regard to letter case; a missing file, section or
// key gives the default.
class RTL_API TIniFile
{
public:
    explicit TIniFile(const QString &fileName);
    QString FileName() const { return m_fileName; }
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    int ReadInteger(const QString &section, const QString &key, int def) const;
    bool SectionExists(const QString &section) const;

private:
    struct Entry { QString section, key, value; };
    QString m_fileName;
    QList<Entry> m_entries;
    QStringList m_sections;
};

} // namespace rtl
