#pragma once

#include "platform/suite/QbeEjemplo.h"
#include "platform/suite/SuiteExport.h"
#include "platform/ui/Form.h"

#include <QList>
#include <functional>
#include <vector>

namespace ui {
class TBitBtn;
class TComboBox;
class TEdit;
class TLabel;
class TScrollBox;
} // namespace ui

namespace suite {

// The query-by-example dialog of TVrDBQbe: one line per column (its title, a comparison and
// an example value), and the buttons Ejecutar (Enter), Limpiar and Cancelar (Escape).
// Ejecutar checks every value against its column's kind first: the first one that does not
// convert is reported (a warning naming the column and the form expected), gets the focus,
// and nothing runs. Otherwise the run callback gets the lines; when it returns the dialog
// closes with mrOk; an error it raises is shown and the dialog stays open.
class SUITE_API TVrDBQbeDialog : public ui::TForm
{
    Q_OBJECT
public:
    using Runner = std::function<void(const QList<TQbeLinea> &lineas)>;

    TVrDBQbeDialog(const QList<TQbeLinea> &lineas, Runner ejecutar,
                   const TQbeEjemplo::Opciones &opciones = TQbeEjemplo::Opciones());
    ~TVrDBQbeDialog() override;

    int Count() const { return int(m_filas.size()); }
    // The line of that column (letter case ignored), -1 when none.
    int IndexOf(const QString &campo) const;
    ui::TLabel *Campo(int i) const { return m_filas[size_t(i)].Campo; }
    ui::TComboBox *Operador(int i) const { return m_filas[size_t(i)].Operador; }
    ui::TEdit *Valor(int i) const { return m_filas[size_t(i)].Valor; }
    // The lines as the user left them.
    QList<TQbeLinea> Lineas() const;

    ui::TBitBtn *BtnEjecutar;
    ui::TBitBtn *BtnLimpiar;
    ui::TBitBtn *BtnCancelar;

    void BtnEjecutarClick(QObject *Sender);
    void BtnLimpiarClick(QObject *Sender);

private:
    struct Fila
    {
        TQbeLinea Linea;
        ui::TLabel *Campo;
        ui::TComboBox *Operador;
        ui::TEdit *Valor;
    };
    std::vector<Fila> m_filas;
    ui::TScrollBox *m_lista;
    Runner m_ejecutar;
    TQbeEjemplo::Opciones m_opciones;
};

} // namespace suite
