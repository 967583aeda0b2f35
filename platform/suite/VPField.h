#pragma once

#include "platform/rtl/StringList.h"
#include "platform/suite/CustomRemoteServer.h"
#include "platform/suite/SuiteExport.h"
#include "platform/ui/SpeedButton.h"

#include <QPointer>
#include <QString>

namespace suite {

// Lookup button: a flat speed button with a magnifying glass that carries everything a lookup
// dialog needs. The caller fills SQL (the query), Variables (the columns whose values it wants
// back, in order), Titulos (one column title per result column, may stay empty) and Titulo
// (the dialog's caption), then runs the lookup on a click; the chosen row's values come back
// in Valores, in the order of Variables.
//
// Tag 0: the dialog runs the query at once; any other value: the query by example comes first.
// RemoteServer: the connection to the application server the query runs through; the form
// that holds the button sets it to its own connection. DataBaseName is kept as a setting.
class SUITE_API TVPField : public ui::TSpeedButton
{
    Q_OBJECT
public:
    explicit TVPField(QWidget *parent = nullptr, const QString &name = QString());
    ~TVPField() override;

    TCustomRemoteServer *RemoteServer() const { return m_remoteServer; }
    void SetRemoteServer(TCustomRemoteServer *server) { m_remoteServer = server; }

    rtl::TStringList &SQL() { return m_sql; }
    const rtl::TStringList &SQL() const { return m_sql; }
    rtl::TStringList &Variables() { return m_variables; }
    const rtl::TStringList &Variables() const { return m_variables; }
    rtl::TStringList &Valores() { return m_valores; }
    const rtl::TStringList &Valores() const { return m_valores; }
    rtl::TStringList &Titulos() { return m_titulos; }
    const rtl::TStringList &Titulos() const { return m_titulos; }

    QString Titulo() const { return m_titulo; }
    void SetTitulo(const QString &titulo) { m_titulo = titulo; }
    QString DataBaseName() const { return m_dataBaseName; }
    void SetDataBaseName(const QString &name) { m_dataBaseName = name; }

    // The click signal is the speed button's OnClick.

private:
    QPointer<TCustomRemoteServer> m_remoteServer; // not owned; null once it goes
    rtl::TStringList m_sql;
    rtl::TStringList m_variables;
    rtl::TStringList m_valores;
    rtl::TStringList m_titulos;
    QString m_titulo;
    QString m_dataBaseName;
};

} // namespace suite
