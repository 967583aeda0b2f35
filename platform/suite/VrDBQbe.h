#pragma once

#include "platform/data/ClientDataSet.h"
#include "platform/suite/QbeEjemplo.h"
#include "platform/suite/SuiteExport.h"
#include "platform/ui/SpeedButton.h"

#include <QList>
#include <QPointer>
#include <QString>

namespace suite {

// Query-by-example button. Bound to a client dataset (SetDataset), it narrows the dataset's
// query: the command text the dataset holds when Inicializar runs is the base text, and every
// run sends the base text with a condition joined to it, then leaves the dataset open.
//
// Vquery(condition) joins a condition given as SQL (" AND x", " WHERE x" or a bare x; empty:
// the base text unchanged). The join reads the base text itself: the condition goes into the
// query's own WHERE (as AND) when it has one at its outer level, else it opens one (WHERE),
// whatever word the condition starts with; it goes before a trailing GROUP BY, HAVING,
// ORDER BY, LIMIT or semicolon; an outer WHERE that holds an OR is put in parentheses so
// that the added condition narrows all of it; a compound query (UNION...) is narrowed as a
// whole, as a derived table. Tag (1: the query has a WHERE) only picks the
// first word of the conditions the dialog builds.
//
// The click shows the query-by-example dialog: one line per column of the open dataset, with
// a comparison and an example value. Running it turns the lines that hold a value into a
// condition (see TQbeEjemplo): with UsaParametros (the switch the lookup turns on) the values
// travel as parameters QBE_1, QBE_2... of the dataset, else as escaped literals; the typed
// text never becomes SQL. A value that does not convert to its column's kind is reported in
// Spanish and nothing runs. Dates are read in FormatoFecha. SQLUpperCase compares texts
// without regard to letter case. With Refrescar an example without values runs the base
// query (all rows); without it, such an example is refused. The lines typed stay for the next
// click until Inicializar. PermiteFiltro is kept as a setting: examples always run on the
// server.
//
// A run that the server refuses puts the previous command text and parameters back, reopens
// the previous result when the dataset was open, and raises the server's error.
class SUITE_API TVrDBQbe : public ui::TSpeedButton
{
    Q_OBJECT
public:
    explicit TVrDBQbe(QWidget *parent = nullptr, const QString &name = QString());
    ~TVrDBQbe() override;

    void SetDataset(data::TClientDataSet *dataset);
    data::TClientDataSet *Dataset() const { return m_dataset; }

    QString FormatoFecha() const { return m_formatoFecha; }
    void SetFormatoFecha(const QString &formato) { m_formatoFecha = formato; }
    bool UsaParametros() const { return m_usaParametros; }
    void SetUsaParametros(bool value) { m_usaParametros = value; }
    bool PermiteFiltro() const { return m_permiteFiltro; }
    void SetPermiteFiltro(bool value) { m_permiteFiltro = value; }
    bool Refrescar() const { return m_refrescar; }
    void SetRefrescar(bool value) { m_refrescar = value; }
    bool SQLUpperCase() const { return m_sqlUpperCase; }
    void SetSQLUpperCase(bool value) { m_sqlUpperCase = value; }

    // Takes the dataset's command text as the base text, drops the example lines and the
    // example parameters; with abrir, opens the dataset on the base text.
    void Inicializar(bool abrir);
    // Runs the base text with the condition joined to it (see above); the dataset stays open.
    void Vquery(const QString &condicion);

    // The click action: shows the dialog. True when an example ran and the dialog closed.
    bool Ejecutar();
    // Runs an example (what the dialog's Ejecutar does). A value that does not convert
    // raises rtl::EConvertError and runs nothing.
    void EjecutarEjemplo(const QList<TQbeLinea> &lineas);
    // One line per column of the open dataset, carrying the values typed last.
    QList<TQbeLinea> LineasEjemplo() const;

    QString TextoBase() const { return m_textoBase; }
    // The condition given to the last run, as received.
    QString UltimaCondicion() const { return m_ultimaCondicion; }

    // The text with the condition joined, as every run builds it.
    static QString UnirCondicion(const QString &commandText, const QString &condicion);

signals:
    // An example ran (the dataset holds its rows).
    void OnEjecutado(QObject *Sender);

private:
    TQbeEjemplo::Opciones OpcionesActuales() const;
    void TomarTextoBase();
    void Correr(const QString &condicion, const std::vector<TQbeParametro> &parametros, bool restaurar);

    QPointer<data::TClientDataSet> m_dataset;
    QString m_formatoFecha = QStringLiteral("dd/MM/yyyy");
    bool m_usaParametros = false;
    bool m_permiteFiltro = false;
    bool m_refrescar = true;
    bool m_sqlUpperCase = true;
    QString m_textoBase;
    QString m_ultimoTexto;       // the command text of the last run
    QString m_ultimaCondicion;
    QList<TQbeLinea> m_ejemplo;
};

} // namespace suite
