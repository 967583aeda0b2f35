#pragma once

#include "platform/db/ADConnection.h"
#include "platform/suite/SuiteExport.h"

#include <QString>

namespace suite {

// The suite's database connection: a db connection with the suite's settings.
//
// A new object holds DATABASE=NORVIA and USER_NAME=NORVIA; DriverID, SERVER, PORT and
// PASSWORD have no built-in value: they are installation settings, read with LoadSettings
// or set one by one with SetParam. The login prompt is off. STransac (false) and
// SIsolationLevel (0) are kept for the suite's code and change nothing: every statement takes
// effect when it runs. AfterConnect (inherited) runs after each opening.
class SUITE_API SDatabase : public db::TADConnection
{
    Q_OBJECT
public:
    explicit SDatabase(QObject *owner = nullptr);
    ~SDatabase() override;

    bool STransac() const { return m_transac; }
    void SetSTransac(bool value) { m_transac = value; }
    int SIsolationLevel() const { return m_isolationLevel; }
    void SetSIsolationLevel(int value) { m_isolationLevel = value; }

    // Takes DriverID, SERVER, PORT, DATABASE, USER_NAME and PASSWORD from a section of an
    // initialisation file; a key that is missing or empty leaves the setting as it was.
    // Returns false (and changes nothing) when the file has no such section. A password in a
    // file that its group or other users may read gives a warning line (qWarning) with the fix.
    bool LoadSettings(const QString &fileName, const QString &section);

    // The names LoadSettings reads, in that order.
    static QStringList SettingNames();

private:
    bool m_transac = false;
    int m_isolationLevel = 0;
};

} // namespace suite
