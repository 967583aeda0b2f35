/*
 * Gives a connection its starting parameters and lets a section of an initialisation file replace
 * them by name.
 */
#include "platform/suite/Database.h"

#include "platform/rtl/IniFile.h"

namespace suite {

SDatabase::SDatabase(QObject *owner) : db::TADConnection(owner)
{
    // These two values stand until LoadSettings finds a non-empty entry for them.
    SetParam(QStringLiteral("DATABASE"), QStringLiteral("NORVIA"));
    SetParam(QStringLiteral("USER_NAME"), QStringLiteral("NORVIA"));
    SetLoginPrompt(false);
}

SDatabase::~SDatabase() = default;

QStringList SDatabase::SettingNames()
{
    return {QStringLiteral("DriverID"), QStringLiteral("SERVER"), QStringLiteral("PORT"),
            QStringLiteral("DATABASE"), QStringLiteral("USER_NAME"), QStringLiteral("PASSWORD")};
}

bool SDatabase::LoadSettings(const QString &fileName, const QString &section)
{
    const rtl::TIniFile ini(fileName);
    if (!ini.SectionExists(section))
        return false;
    // Each entry is applied on its own: a section holding only SERVER and PORT changes those two
    // and keeps DATABASE at NORVIA.
    for (const QString &name : SettingNames()) {
        const QString value = ini.ReadString(section, name, QString());
        if (!value.isEmpty())
            SetParam(name, value);
    }
    return true;
}

} // namespace suite
