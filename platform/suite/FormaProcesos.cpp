/*
 * Base form for processes that logs in to the application server, lets the user pick a company and
 * shows the session in a status line. FormCreate drives the sequence: it clears the shared session
 * globals, opens the connection with the login globals, copies the session back and fills the
 * company list. Choosing a company then updates the globals and the status line. The code and name
 * lists run parallel to the combo box items, so one index serves all three. Layout is recomputed
 * by Ubicar at every size change.
 */
#include "platform/suite/FormaProcesos.h"

#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/rtl/SysUtils.h"
#include "platform/suite/ClientDataSet.h"
#include "platform/suite/DCOMConnection.h"
#include "platform/suite/Ugnproce.h"
#include "platform/suite/VNotas.h"
#include "platform/suite/VrDBQbe.h"
#include "platform/ui/Application.h"
#include "platform/ui/BitBtn.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"

#include <QResizeEvent>

using namespace Qt::StringLiterals;

namespace suite {

namespace {

constexpr int kAltoEmpresa = 41;   // company bar
constexpr int kAltoEstado = 58;    // status line

// The companies of the suite database, read through the lookup provider.
const QString kSqlEmpresas = u"SELECT COD_EMPR, NOM_EMPR\r\n"
                             u"  FROM GN_EMPRE\r\n"
                             u" ORDER BY COD_EMPR\r\n"_s;

} // namespace

TFrmFormaProcesos::TFrmFormaProcesos(QWidget *parent) : ui::TForm(parent)
{
    SetName(u"FrmFormaProcesos"_s);
    SetClientWidth(640);
    SetClientHeight(491);

    DCOMCnction = new SDCOMConnection(this);
    DCOMCnction->SetName(u"DCOMCnction"_s);
    DtsFrm = new data::TDataSource(this);
    DtsFrm->SetName(u"DtsFrm"_s);
    NotasNorvia = new TVNotas(this, u"NotasNorvia"_s);

    PnlEmpresa = new ui::TPanel(this, u"PnlEmpresa"_s);
    PnlEmpresa->SetBevelOuter(ui::bvNone);
    LblEmpresa = new ui::TLabel(PnlEmpresa, u"LblEmpresa"_s);
    LblEmpresa->SetCaption(u"Empresa"_s);
    LblEmpresa->move(8, 14);
    cmbEmpresa = new ui::TComboBox(PnlEmpresa, u"cmbEmpresa"_s);
    cmbEmpresa->SetStyle(ui::csDropDownList);
    cmbEmpresa->SetBounds(64, 9, 400, 23);
    LblEmpresa->setBuddy(cmbEmpresa);

    ScBFrm = new ui::TScrollBox(this, u"ScBFrm"_s);
    PnlOkCancel = new ui::TPanel(ScBFrm->Client(), u"PnlOkCancel"_s);
    PnlOkCancel->SetBounds(150, 327, 330, 41);
    BitBtnAcepta = new ui::TBitBtn(PnlOkCancel, u"BitBtnAcepta"_s);
    BitBtnAcepta->SetCaption(u"&Aceptar"_s);
    BitBtnAcepta->SetBounds(34, 9, 75, 25);
    BitBtnCancela = new ui::TBitBtn(PnlOkCancel, u"BitBtnCancela"_s);
    BitBtnCancela->SetCaption(u"&Cancelar"_s);
    BitBtnCancela->SetBounds(127, 9, 75, 25);
    BitBtnCancela->SetKind(ui::bkClose);
    // The caption is set again after SetKind so that this text stands whatever caption the kind
    // brings.
    BitBtnCancela->SetCaption(u"&Cancelar"_s);
    BitBtnAyuda = new ui::TBitBtn(PnlOkCancel, u"BitBtnAyuda"_s);
    BitBtnAyuda->SetCaption(u"A&yuda"_s);
    BitBtnAyuda->SetBounds(220, 9, 75, 25);
    VrDBQbe1 = new TVrDBQbe(PnlOkCancel, u"VrDBQbe1"_s);
    VrDBQbe1->SetBounds(300, 9, 25, 25);

    PnlEstado = new ui::TPanel(this, u"PnlEstado"_s);
    PnlEstado->SetBevelOuter(ui::bvLowered);
    LblTitulo = new ui::TLabel(PnlEstado, u"LblTitulo"_s);
    LblTitulo->setFont(ui::MakeFont(u"Arial"_s, 8, true));
    LblTitulo->move(8, 10);
    LblSesion = new ui::TLabel(PnlEstado, u"LblSesion"_s);
    LblSesion->move(8, 32);

    ui::On(cmbEmpresa, &ui::TComboBox::OnChange, this, &TFrmFormaProcesos::cmbEmpresaChange);
    ui::On(BitBtnAyuda, &ui::TBitBtn::OnClick, this, [this] {
        QString text = NotasNorvia->TituloForma();
        if (!NotasNorvia->Notas().isEmpty())
            text += u"\n\n"_s + NotasNorvia->Notas();
        ui::ShowMessage(text);
    });
    // The title and notes come from NotasNorvia, so a change there redraws the status line as
    // well.
    connect(NotasNorvia, &TVNotas::Changed, this, &TFrmFormaProcesos::MostrarSesion);

    MostrarSesion();
    Ubicar();
}

TFrmFormaProcesos::~TFrmFormaProcesos() = default;

void TFrmFormaProcesos::FormCreate(QObject *Sender)
{
    // A new session: nothing of an earlier one stays valid while this one is not open.
    gStCodiUsua.clear();
    gStPassUsua.clear();
    gStTipoUsuario.clear();
    gStCodiEmpr.clear();
    gInSessionID = 0;
    m_codigos.clear();
    m_nombres.clear();
    cmbEmpresa->ClearItems();
    // With the session number at 0 and the lists empty, this shows the no-session text, which
    // stays if the login below raises.
    MostrarSesion();

    // Open returns at once on a connection already open, so without this Close the new login
    // values would not be used.
    DCOMCnction->Close();
    DCOMCnction->SetComputerName(gStParSrv);
    DCOMCnction->SetAlias(gStAliasCnx);
    DCOMCnction->SetUserName(gStParUsu);
    DCOMCnction->SetPassword(gStParPas);
    // Text that is no number, or a negative one such as "-3", becomes 0, which leaves the choice
    // of company to the server.
    int empresa = 0;
    if (!rtl::TryStrToInt(rtl::Trim(gStParEmp), empresa) || empresa < 0)
        empresa = 0;
    DCOMCnction->SetCompany(empresa);
    // A refused login raises here, before anything is read.
    DCOMCnction->Open();
    TomarSesion();

    LlenarEmpresas();
    const int sesion = DCOMCnction->Session().Company;
    // Selects the session's company, or the first one when it is not listed. With codes 1, 5 and
    // 9, session company 5 gives index 1, while 7 gives -1 and then 0. An empty list selects
    // nothing.
    int indice = m_codigos.indexOf(sesion);
    if (indice < 0 && !m_codigos.isEmpty())
        indice = 0;
    if (indice >= 0) {
        cmbEmpresa->SetItemIndex(indice);
        // Called directly so that the company globals are set whether or not SetItemIndex raises
        // OnChange; running it twice leaves the same state.
        cmbEmpresaChange(Sender);
    }
}

void TFrmFormaProcesos::FormClose(QObject *Sender, ui::TCloseAction &Action)
{
    // Nothing of its own: the session stays open until the form is freed.
}

void TFrmFormaProcesos::cmbEmpresaChange(QObject *Sender)
{
    const int indice = cmbEmpresa->ItemIndex();
    // No selection gives a negative index; the globals then keep their earlier company.
    if (indice < 0 || indice >= m_codigos.size())
        return;
    const int codigo = m_codigos.at(indice);
    ui::Application().SetTag(codigo);
    gStCodiEmpr = QString::number(codigo);
    TomarSesion();
    MostrarSesion();
}

void TFrmFormaProcesos::CambiarAltura(int pInAltura)
{
    // A negative height counts as 0.
    SetClientHeight(qMax(0, pInAltura));
    // A hidden form gets its resize event only when shown; lay it out now.
    Ubicar();
}

void TFrmFormaProcesos::CambiarTamano(int pInAncho, int pInAlto)
{
    SetBounds(Left(), Top(), qMax(0, pInAncho), qMax(0, pInAlto));
    Ubicar();
}

void TFrmFormaProcesos::resizeEvent(QResizeEvent *event)
{
    ui::TForm::resizeEvent(event);
    Ubicar();
}

void TFrmFormaProcesos::LlenarEmpresas()
{
    // The dataset lives only for this call. The loop appends to the code and name lists without
    // clearing them, so the caller must have emptied them first, as FormCreate does.
    SClientDataSet empresas(this);
    empresas.SetName(u"QryEmpresas"_s);
    empresas.SetRemoteServer(DCOMCnction);
    empresas.SetProviderName(u"DtsPTemporal"_s);
    empresas.SetCommandText(kSqlEmpresas);
    empresas.Open();
    QStringList items;
    for (empresas.First(); !empresas.Eof(); empresas.Next()) {
        const int codigo = empresas.FieldByName(u"COD_EMPR"_s)->AsInteger();
        const QString nombre = rtl::Trim(empresas.FieldByName(u"NOM_EMPR"_s)->AsString());
        // All three lists grow in the same pass, in the query's order by code; skipping a row in
        // just one of them would pair names with the wrong codes.
        m_codigos.append(codigo);
        m_nombres.append(nombre);
        items.append(QString::number(codigo) + u" - "_s + nombre);
    }
    empresas.Close();
    cmbEmpresa->SetItems(items);
}

void TFrmFormaProcesos::TomarSesion()
{
    // Session() raises without a connection; returning here leaves the globals as they are.
    if (!DCOMCnction->Connected())
        return;
    const appserver::SessionInfo &sesion = DCOMCnction->Session();
    gStCodiUsua = sesion.UserCode;
    gStTipoUsuario = sesion.UserType;
    gInSessionID = sesion.SessionId;
    // The server keeps no password: the session's is the one it accepted.
    gStPassUsua = gStParPas;
}

void TFrmFormaProcesos::MostrarSesion()
{
    LblTitulo->SetCaption(NotasNorvia->TituloForma());
    LblTitulo->setToolTip(NotasNorvia->Notas());
    const int indice = cmbEmpresa->ItemIndex();
    // Both a session number and a valid selection are needed, since the text below reads the lists
    // at this index.
    if (gInSessionID == 0 || indice < 0 || indice >= m_codigos.size()) {
        LblSesion->SetCaption(u"Sin sesión abierta"_s);
        return;
    }
    LblSesion->SetCaption(u"Usuario: %1    Empresa: %2 - %3"_s.arg(gStCodiUsua)
                              .arg(m_codigos.at(indice))
                              .arg(m_nombres.at(indice)));
}

void TFrmFormaProcesos::Ubicar()
{
    const int ancho = ClientWidth();
    const int alto = ClientHeight();
    // The company bar takes the top, the status line the bottom and the scroll box what remains.
    // At a height of 491 the status line starts at 433 and the scroll box is 392 high. At 80 the
    // status line stops at 41, just under the bar, and the scroll box shrinks to 0 instead of
    // going negative.
    PnlEmpresa->SetBounds(0, 0, ancho, kAltoEmpresa);
    PnlEstado->SetBounds(0, qMax(kAltoEmpresa, alto - kAltoEstado), ancho, kAltoEstado);
    ScBFrm->SetBounds(0, kAltoEmpresa, ancho, qMax(0, alto - kAltoEmpresa - kAltoEstado));
}

} // namespace suite
