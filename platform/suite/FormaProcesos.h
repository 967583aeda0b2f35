#pragma once

#include "platform/suite/SuiteExport.h"
#include "platform/ui/Form.h"

#include <QList>
#include <QString>

namespace data {
class TDataSource;
}
namespace ui {
class TBitBtn;
class TComboBox;
class TLabel;
class TPanel;
class TScrollBox;
}

namespace suite {

class SDCOMConnection;
class TVNotas;
class TVrDBQbe;

// Base form of the suite's process programs. From top to bottom: the company bar (cmbEmpresa),
// the scroll box ScBFrm that holds the program's own controls and the button panel
// PnlOkCancel, and the status line with the form's title (NotasNorvia) and the session.
//
// FormCreate opens the session: DCOMCnction connects to the application server with the
// session globals (server gStParSrv, alias gStAliasCnx, user gStParUsu, password gStParPas).
// A refused login raises (the application's error display shows it) and nothing is read.
// Otherwise the user globals are taken from the server's session, cmbEmpresa lists the
// companies of GN_EMPRE, and the session's company (gStParEmp, else the first) is chosen
// through cmbEmpresaChange, so the program starts on a valid company.
//
// cmbEmpresaChange: the application object's Tag := the chosen company's code; gStCodiEmpr,
// gStCodiUsua, gStPassUsua, gStTipoUsuario and gInSessionID come from the server's session.
//
// Derived forms override the handlers of the same names and call these first.
class SUITE_API TFrmFormaProcesos : public ui::TForm
{
    Q_OBJECT
public:
    explicit TFrmFormaProcesos(QWidget *parent = nullptr);
    ~TFrmFormaProcesos() override;

    SDCOMConnection *DCOMCnction;
    data::TDataSource *DtsFrm;
    TVrDBQbe *VrDBQbe1;
    ui::TPanel *PnlEmpresa;
    ui::TLabel *LblEmpresa;
    ui::TComboBox *cmbEmpresa;
    ui::TScrollBox *ScBFrm;
    ui::TPanel *PnlOkCancel;
    ui::TBitBtn *BitBtnAcepta;
    ui::TBitBtn *BitBtnCancela;
    ui::TBitBtn *BitBtnAyuda;
    ui::TPanel *PnlEstado;
    ui::TLabel *LblTitulo;
    ui::TLabel *LblSesion;
    TVNotas *NotasNorvia;

    // The company codes of cmbEmpresa's items, in their order.
    const QList<int> &CodigosEmpresa() const { return m_codigos; }

    void FormCreate(QObject *Sender) override;
    void FormClose(QObject *Sender, ui::TCloseAction &Action) override;
    virtual void cmbEmpresaChange(QObject *Sender);

    // New client height of the form.
    virtual void CambiarAltura(int pInAltura);
    // New client size of the form: first the width, then the height.
    virtual void CambiarTamano(int pInAncho, int pInAlto);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void LlenarEmpresas();
    void TomarSesion();
    void MostrarSesion();
    void Ubicar();

    QList<int> m_codigos;
    QList<QString> m_nombres;
};

} // namespace suite
