// The library's own connection and the suite's configuration file.
#include "support/UGnLibre.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/Database.h"

#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace support {

// Sets up the module's database connection from an INI file and prepares each new session for its
// server. createConnection applies defaults, loads the settings found under the path and section
// given here, then hooks the handler that runs once connected. The server version and date format
// come from the same file, opened again at each call.
QString TDtmGnLibre::ArchivoConfiguracion()
{
    // The installation's counterpart of C:\Norvia\Version\Textos.ini.
    const QString file = qEnvironmentVariable("NORVIA_TEXTOS_INI");
    // A variable that is set but empty counts as unset.
    if (!file.isEmpty())
        return file;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + u"/norvia/version/textos.ini"_s;
}

QString TDtmGnLibre::SeccionConexion()
{
    return u"DBGnLibre"_s;
}

void TDtmGnLibre::createConnection()
{
    DBGnLibre = new suite::SDatabase(this);
    DBGnLibre->SetName(u"DBGnLibre"_s);
    // DATABASE and USER_NAME come as NORVIA from the suite's class; the server and the
    // password exist only in the installation's settings.
    DBGnLibre->SetParam(u"DriverID"_s, u"MSSQL"_s);
    DBGnLibre->SetLoginPrompt(false);
    DBGnLibre->SetSTransac(false);
    DBGnLibre->SetSIsolationLevel(0);
    // Comes after the defaults: set later, they would overwrite what the file supplies for the
    // same settings.
    DBGnLibre->LoadSettings(ArchivoConfiguracion(), SeccionConexion());
    DBGnLibre->AfterConnect = [this](QObject *sender) { DBGnLibreAfterConnect(sender); };
}

void TDtmGnLibre::DBGnLibreAfterConnect(QObject *Sender)
{
    Q_UNUSED(Sender);
    const QString driver = rtl::UpperCase(DBGnLibre->DriverName());
    if (driver == u"MSSQL"_s) {
        DBGnLibre->ExecSQL(u"SET NOCOUNT OFF"_s);
        // Text dates are read day first: '03/04/2024' is 3 April, whatever the login's language.
        DBGnLibre->ExecSQL(u"SET DATEFORMAT dmy"_s);
    } else if (driver == u"ORA"_s) {
        DBGnLibre->ExecSQL(u"ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"_s);
    }
}

int16_t TDtmGnLibre::VersionMSSQL() const
{
    const rtl::TIniFile ini(ArchivoConfiguracion());
    const QString text = ini.ReadString(u"VERSION"_s, u"MSSQL"_s, u"65"_s);
    // A missing entry and text that is no number both end as 65.
    return int16_t(rtl::StrToIntDef(text, 65));
}

QString TDtmGnLibre::FechaServidor(rtl::TDateTime pDTFecha) const
{
    const rtl::TIniFile ini(ArchivoConfiguracion());
    const QString pattern = ini.ReadString(u"FormatoFechaServidor"_s, u"Formato"_s, QString());
    // No default pattern is assumed, so an absent or empty entry stops the caller.
    if (pattern.isEmpty())
        throw rtl::Exception(u"No se ha configurado un formato para fecha de servidor"_s);
    return rtl::FormatDateTime(pattern, pDTFecha);
}

} // namespace support
