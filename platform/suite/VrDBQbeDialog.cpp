/*
 * Lays out one row of controls per example line and turns the rows back into lines when the user
 * runs the example. The constructor builds the rows in the order given, and m_filas keeps each
 * source line beside its controls, so a row index is valid for both. Lineas reads the current
 * state of the controls; BtnEjecutarClick validates that result, passes it to the callback and
 * only then sets the modal result. The dialog does not touch a dataset itself: running is left to
 * the callback.
 */
#include "platform/suite/VrDBQbeDialog.h"

#include "platform/suite/Glyphs.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Control.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollBox.h"

#include <algorithm>

namespace suite {

namespace {
// Pixels per row, rows shown before the list has to scroll, and client width of the dialog.
constexpr int kAltoFila = 26;
constexpr int kFilasVisibles = 12;
constexpr int kAncho = 480;
} // namespace

TVrDBQbeDialog::TVrDBQbeDialog(const QList<TQbeLinea> &lineas, Runner ejecutar, const TQbeEjemplo::Opciones &opciones)
    : m_ejecutar(std::move(ejecutar)), m_opciones(opciones)
{
    SetName(QStringLiteral("FrmVrDBQbe"));
    SetCaption(QStringLiteral("Consulta por Ejemplo"));
    SetBorderStyle(ui::bsDialog);
    SetBorderIcons(ui::biSystemMenu);
    SetPosition(ui::poScreenCenter);

    auto *lblCampo = new ui::TLabel(this, QStringLiteral("LblCampo"));
    lblCampo->SetCaption(QStringLiteral("Campo"));
    lblCampo->SetBounds(14, 8, 180, 14);
    auto *lblCondicion = new ui::TLabel(this, QStringLiteral("LblCondicion"));
    lblCondicion->SetCaption(QStringLiteral("Condición"));
    lblCondicion->SetBounds(198, 8, 110, 14);
    auto *lblValor = new ui::TLabel(this, QStringLiteral("LblValor"));
    lblValor->SetCaption(QStringLiteral("Valor de ejemplo"));
    lblValor->SetBounds(314, 8, 150, 14);

    // At least one row of height is kept for an empty list, and at most twelve are shown: 5 lines
    // give 5 * 26 + 6 = 136 pixels, 20 lines give 12 * 26 + 6 = 318.
    const int visibles = std::clamp(int(lineas.size()), 1, kFilasVisibles);
    const int altoLista = visibles * kAltoFila + 6;
    m_lista = new ui::TScrollBox(this, QStringLiteral("SbxLineas"));
    m_lista->SetBounds(8, 24, kAncho - 16, altoLista);
    QWidget *cliente = m_lista->Client();

    QList<QWidget *> orden;
    int y = 2;
    for (const TQbeLinea &linea : lineas) {
        Fila f{linea, nullptr, nullptr, nullptr};
        const int i = int(m_filas.size());
        f.Campo = new ui::TLabel(cliente, QStringLiteral("LblCampo%1").arg(i));
        f.Campo->SetAutoSize(false);
        // A column without a title is shown under its field name.
        f.Campo->SetCaption(linea.Titulo.isEmpty() ? linea.Campo : linea.Titulo);
        f.Campo->SetBounds(4, y + 4, 180, 15);
        f.Operador = new ui::TComboBox(cliente, QStringLiteral("CmbOperador%1").arg(i));
        f.Operador->SetItems(TQbeEjemplo::Operadores(linea.Tipo));
        // findText gives -1 for a comparison that the type does not offer; the first one is then
        // selected instead of none.
        f.Operador->SetItemIndex(std::max(0, int(f.Operador->findText(linea.Operador))));
        f.Operador->SetBounds(188, y, 112, 21);
        f.Valor = new ui::TEdit(cliente, QStringLiteral("EdtValor%1").arg(i));
        f.Valor->SetText(linea.Valor);
        f.Valor->SetBounds(306, y, 140, 21);
        // Collects the controls in reading order for the tab chain built below: comparison and
        // value of each row, then the three buttons.
        orden << f.Operador << f.Valor;
        m_filas.push_back(f);
        y += kAltoFila;
    }
    cliente->resize(kAncho - 40, y + 2);
    // Comes after the resize, once the final height of the rows is known.
    m_lista->UpdateScrollRange();

    const int yBotones = 24 + altoLista + 10;
    BtnEjecutar = new ui::TBitBtn(this, QStringLiteral("BtnEjecutar"));
    BtnEjecutar->SetCaption(QStringLiteral("&Ejecutar"));
    BtnEjecutar->SetGlyph(Glyph(TGlyph::Aceptar));
    BtnEjecutar->SetDefault(true);
    // Buttons sit 92 pixels apart and are 86 wide, which leaves gaps of 6: their left edges fall
    // at 196, 288 and 380.
    BtnEjecutar->SetBounds(kAncho - 3 * 92 - 8, yBotones, 86, 27);
    BtnLimpiar = new ui::TBitBtn(this, QStringLiteral("BtnLimpiar"));
    BtnLimpiar->SetCaption(QStringLiteral("&Limpiar"));
    BtnLimpiar->SetGlyph(Glyph(TGlyph::Limpiar));
    BtnLimpiar->SetBounds(kAncho - 2 * 92 - 8, yBotones, 86, 27);
    BtnCancelar = new ui::TBitBtn(this, QStringLiteral("BtnCancelar"));
    BtnCancelar->SetCaption(QStringLiteral("&Cancelar"));
    BtnCancelar->SetGlyph(Glyph(TGlyph::Cancelar));
    BtnCancelar->SetCancel(true);
    BtnCancelar->SetModalResult(ui::mrCancel);
    BtnCancelar->SetBounds(kAncho - 92 - 8, yBotones, 86, 27);
    orden << BtnEjecutar << BtnLimpiar << BtnCancelar;

    SetClientWidth(kAncho);
    // The height follows the list: with 5 rows the buttons start at 24 + 136 + 10 = 170 and the
    // client height is 207.
    SetClientHeight(yBotones + 27 + 10);
    QWidget *previo = nullptr;
    for (QWidget *w : orden) {
        if (previo)
            QWidget::setTabOrder(previo, w);
        previo = w;
    }
    // Typing can start at once in the first value; the comparison before it already has a
    // selection.
    if (!m_filas.empty())
        m_filas.front().Valor->setFocus();

    // BtnEjecutar is given no modal result of its own, because TBitBtn::Click would set it before
    // this handler has validated anything. BtnCancelar needs no handler, since its mrCancel does
    // the work.
    ui::On(BtnEjecutar, &ui::TBitBtn::OnClick, this, &TVrDBQbeDialog::BtnEjecutarClick);
    ui::On(BtnLimpiar, &ui::TBitBtn::OnClick, this, &TVrDBQbeDialog::BtnLimpiarClick);
}

TVrDBQbeDialog::~TVrDBQbeDialog() = default;

int TVrDBQbeDialog::IndexOf(const QString &campo) const
{
    for (size_t i = 0; i < m_filas.size(); ++i)
        if (m_filas[i].Linea.Campo.compare(campo, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QList<TQbeLinea> TVrDBQbeDialog::Lineas() const
{
    QList<TQbeLinea> lineas;
    for (const Fila &f : m_filas) {
        // Starts from the line given to the constructor, so name, title and type pass through
        // unchanged and only the comparison and the value come from the controls.
        TQbeLinea l = f.Linea;
        l.Operador = f.Operador->Text();
        l.Valor = f.Valor->Text();
        lineas.append(l);
    }
    return lineas;
}

void TVrDBQbeDialog::BtnEjecutarClick(QObject *)
{
    const QList<TQbeLinea> lineas = Lineas();
    // Every row is checked before anything runs, stopping at the first bad one. Index i fits
    // m_filas because Lineas keeps the row order.
    for (int i = 0; i < lineas.size(); ++i) {
        QString mensaje;
        if (!TQbeEjemplo::ValidarLinea(lineas[i], m_opciones, &mensaje)) {
            ui::MessageDlg(mensaje, ui::mtWarning, ui::mbOK);
            m_filas[size_t(i)].Valor->setFocus();
            m_filas[size_t(i)].Valor->selectAll();
            return;
        }
    }
    // An error raised by the callback leaves this method before the modal result is set, which is
    // what keeps the dialog open for a correction. With an empty callback the dialog simply ends
    // with mrOk.
    if (m_ejecutar)
        m_ejecutar(lineas);
    SetModalResult(ui::mrOk);
}

void TVrDBQbeDialog::BtnLimpiarClick(QObject *)
{
    for (Fila &f : m_filas) {
        f.Valor->SetText(QString());
        // Index 0 is the same default comparison that a fresh line gets. Nothing is run, and the
        // cleared rows are what Lineas returns from now on.
        f.Operador->SetItemIndex(0);
    }
    if (!m_filas.empty())
        m_filas.front().Valor->setFocus();
}

} // namespace suite
