/*
 * Gives a database connection its preset parameters and overlays them with the values of one
 * section of an initialisation file. The presets are set in the constructor, so a key the file
 * lacks keeps its preset or whatever SetParam stored last.
 */
#include "platform/suite/Database.h"

#include "platform/rtl/IniFile.h"
#include "platform/rtl/SecretFile.h"

#include <QFile>

namespace suite {

SDatabase::SDatabase(QObject *owner) : db::TADConnection(owner)
{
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
    for (const QString &name : SettingNames()) {
        const QString value = ini.ReadString(section, name, QString());
        if (!value.isEmpty())
            SetParam(name, value);
    }
    // Looks at the file's own value, not at the connection's parameter, so a password set earlier
    // through SetParam gives no warning. The warning does not make the load fail.
    if (!ini.ReadString(section, QStringLiteral("PASSWORD"), QString()).isEmpty()) {
        const int bits = rtl::PermissionBits(QFile(fileName));
        if (rtl::ReadableByOthers(bits))
            qWarning("%s", qUtf8Printable(QStringLiteral("Aviso: el archivo de configuración \"%1\" guarda la contraseña "
                                                         "de la conexión %2 y %3.")
                                              .arg(fileName, section, rtl::ReadableByOthersAdvice(fileName, bits))));
    }
    return true;
}

} // namespace suite
